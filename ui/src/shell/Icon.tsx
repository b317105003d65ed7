import type { JSX } from 'preact';
import { ICON_PATHS } from './iconos';

interface Props {
  name: string;
  size?: number;
  stroke?: number;
  color?: string;
  style?: JSX.CSSProperties;
}

// A line icon in the current text colour; an unknown name draws nothing.
export function Icon({ name, size = 16, stroke = 2, color = 'currentColor', style }: Props) {
  const primitivas = ICON_PATHS[name] ?? [];
  return (
    <svg
      class="icono"
      data-icon={name}
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke={color}
      stroke-width={stroke}
      stroke-linecap="round"
      stroke-linejoin="round"
      aria-hidden="true"
      style={{ verticalAlign: '-2.5px', flex: 'none', ...style }}
    >
      {primitivas.map((p, i) =>
        p[0] === 'p' ? (
          <path key={i} d={p[1]} />
        ) : p[0] === 'c' ? (
          <circle key={i} cx={p[1]} cy={p[2]} r={p[3]} />
        ) : (
          <rect key={i} x={p[1]} y={p[2]} width={p[3]} height={p[4]} rx={p[5]} />
        ),
      )}
    </svg>
  );
}

// The brand's glyph: a V whose right arm ends in an open wrench jaw, one filled
// outline on a 181 × 183 grid, never stretched.
export function BrandMark({ size = 24, color = 'currentColor' }: { size?: number; color?: string }) {
  return (
    <svg width={size} height={size} viewBox="0 0 181 183" preserveAspectRatio="xMidYMid meet" aria-hidden="true">
      <path
        fill={color}
        fill-rule="evenodd"
        d="M6 22h52l32.5 96 21-62a30 30 0 0 1 48-32l-21 15 4 17 17 4 21-15a30 30 0 0 1-41 36L114 163H67z"
      />
    </svg>
  );
}
