// A QR code drawn where the paper is drawn, from a kept encoder (qrcode-generator):
// black squares on white with the quiet margin readers need, sharp at any size.

import qrcode from 'qrcode-generator';

// The text's own UTF-8 bytes (the encoder alone would keep one byte per character).
const utf8 = (s: string): number[] => Array.from(new TextEncoder().encode(s));

export function CodigoQR({ texto, mm }: { texto: string; mm: number }) {
  qrcode.stringToBytes = utf8;
  const q = qrcode(0, 'M');
  q.addData(texto, 'Byte');
  q.make();
  const n = q.getModuleCount();
  const margen = 4;
  let d = '';
  for (let f = 0; f < n; f++)
    for (let c = 0; c < n; c++) if (q.isDark(f, c)) d += `M${c + margen} ${f + margen}h1v1h-1z`;
  const lado = n + 2 * margen;
  return (
    <svg
      class="codigo-qr"
      viewBox={`0 0 ${lado} ${lado}`}
      style={{ width: mm + 'mm', height: mm + 'mm' }}
      shape-rendering="crispEdges"
      role="img"
      aria-label={texto}
    >
      <rect width={lado} height={lado} fill="#fff" />
      <path d={d} fill="#000" />
    </svg>
  );
}
