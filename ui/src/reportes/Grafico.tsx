// Draws a chart whose geometry core worked out: grid lines with their labels, bars
// (each with its hover text), texts, and for the daily chart a line over a fading
// area with hover zones. Scales to the card's width with a fixed aspect.

import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { GraficoReporte } from '../core';

let siguienteId = 0;

export function Grafico({ g }: { g: GraficoReporte }) {
  const degradado = `degradado-${(siguienteId = (siguienteId + 1) % 1e6)}`;
  // Long axis labels ("$1622.2k") reach past the drawing's left margin: the view
  // widens to the left by what they need, so they are never cut at the card's edge.
  const svg = useRef<SVGSVGElement>(null);
  const [izquierda, setIzquierda] = useState(0);
  useLayoutEffect(() => {
    let min = 0;
    svg.current?.querySelectorAll<SVGTextElement>('.grafico-eje').forEach((t) => {
      min = Math.min(min, t.getBBox().x);
    });
    const falta = min < 0 ? Math.ceil(-min) + 2 : 0;
    if (falta !== izquierda) setIzquierda(falta);
  });
  return (
    <svg
      ref={svg}
      class="grafico"
      viewBox={`${-izquierda} 0 ${g.ancho + izquierda} ${g.alto}`}
      role="img"
      aria-label={g.nombre}
    >
      {g.lineas.map((l, i) => (
        <g key={'l' + i}>
          <line class="grafico-rejilla" x1={l.x1} x2={l.x2} y1={l.y} y2={l.y} />
          <text class="grafico-eje" x={l.xEtiqueta} y={l.y + 4} text-anchor="end">
            {l.etiqueta}
          </text>
        </g>
      ))}
      {g.barras.map((b, i) => (
        <rect key={'b' + i} x={b.x} y={b.y} width={b.w} height={b.h} rx={3} fill={b.color} opacity={b.opacidad}>
          <title>{b.titulo}</title>
        </rect>
      ))}
      {g.textos.map((t, i) => (
        <text key={'t' + i} class={'grafico-' + t.clase} x={t.x} y={t.y} text-anchor="middle">
          {t.texto}
        </text>
      ))}
      {g.serie && (
        <>
          <defs>
            <linearGradient id={degradado} x1="0" x2="0" y1="0" y2="1">
              <stop offset="0%" stop-color="#2ED8A3" stop-opacity="0.26" />
              <stop offset="100%" stop-color="#2ED8A3" stop-opacity="0" />
            </linearGradient>
          </defs>
          <path d={g.serie.area} fill={`url(#${degradado})`} />
          <path d={g.serie.linea} fill="none" stroke="#2ED8A3" stroke-width={2.5} stroke-linejoin="round" />
          {g.serie.puntos.length > 0 && (
            <circle
              cx={g.serie.puntos[g.serie.puntos.length - 1].x}
              cy={g.serie.puntos[g.serie.puntos.length - 1].y}
              r={4}
              fill="#2ED8A3"
            />
          )}
          {g.serie.puntos.map((p, i) => (
            <rect
              key={'z' + i}
              class="grafico-zona"
              x={p.zonaX}
              y={g.serie!.arriba}
              width={p.zonaW}
              height={g.serie!.abajo - g.serie!.arriba}
            >
              <title>{p.titulo}</title>
            </rect>
          ))}
        </>
      )}
    </svg>
  );
}
