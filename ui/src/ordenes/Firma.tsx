// The customer signs on screen, with the mouse, a finger or a pen. The strokes are
// kept in the pad's own units (600 × 200) whatever the size it is drawn at, so the
// measure of the ink core judges is the same on every screen; the image handed on
// is the ink alone, cropped, black on white: a PNG of some kilobytes however long
// the customer scribbles.

import { useEffect, useRef, useState } from 'preact/hooks';
import { ver, type Trazo } from '../core';
import { guardarFoto } from '../platform/imagen';
import { Modal } from '../shell/widgets';
import './firma.css';

const ANCHO = 600;
const ALTO = 200;
const MARGEN = 8;
const GROSOR = 3;

type Punto = [number, number];

// The box around every point, walked once (a long scribble has too many points to
// spread into Math.min).
function caja(trazos: Punto[][]): { x0: number; y0: number; x1: number; y1: number } | null {
  let x0 = Infinity,
    y0 = Infinity,
    x1 = -Infinity,
    y1 = -Infinity;
  for (const t of trazos)
    for (const [x, y] of t) {
      x0 = Math.min(x0, x);
      y0 = Math.min(y0, y);
      x1 = Math.max(x1, x);
      y1 = Math.max(y1, y);
    }
  return x0 === Infinity ? null : { x0, y0, x1, y1 };
}

function medirTrazo(trazos: Punto[][]): Trazo {
  let largo = 0;
  for (const t of trazos)
    for (let i = 1; i < t.length; i++) largo += Math.hypot(t[i][0] - t[i - 1][0], t[i][1] - t[i - 1][1]);
  const c = caja(trazos);
  return c ? { largo, ancho: c.x1 - c.x0, alto: c.y1 - c.y0 } : { largo: 0, ancho: 0, alto: 0 };
}

function dibujar(ctx: CanvasRenderingContext2D, trazos: Punto[][], dx = 0, dy = 0) {
  ctx.strokeStyle = '#111';
  ctx.fillStyle = '#111';
  ctx.lineWidth = GROSOR;
  ctx.lineCap = 'round';
  ctx.lineJoin = 'round';
  for (const t of trazos) {
    if (t.length === 1) {
      ctx.beginPath();
      ctx.arc(t[0][0] - dx, t[0][1] - dy, GROSOR / 2, 0, Math.PI * 2);
      ctx.fill();
      continue;
    }
    ctx.beginPath();
    t.forEach(([x, y], i) => (i ? ctx.lineTo(x - dx, y - dy) : ctx.moveTo(x - dx, y - dy)));
    ctx.stroke();
  }
}

// The ink cropped with a small margin, on white, as a PNG data URL.
function imagenDe(trazos: Punto[][]): string {
  const c = caja(trazos)!;
  const x0 = Math.max(0, c.x0 - MARGEN),
    y0 = Math.max(0, c.y0 - MARGEN);
  const x1 = Math.min(ANCHO, c.x1 + MARGEN),
    y1 = Math.min(ALTO, c.y1 + MARGEN);
  const lienzo = document.createElement('canvas');
  lienzo.width = Math.max(1, Math.ceil(x1 - x0));
  lienzo.height = Math.max(1, Math.ceil(y1 - y0));
  const ctx = lienzo.getContext('2d')!;
  ctx.fillStyle = '#ffffff';
  ctx.fillRect(0, 0, lienzo.width, lienzo.height);
  dibujar(ctx, trazos, x0, y0);
  return lienzo.toDataURL('image/png');
}

interface Props {
  titulo: string;
  sub: string;
  // The signature as the store keeps it, with its ink; an answer is the pad's line
  // of why it was not kept.
  onFirma: (imagen: string, trazo: Trazo) => string | null | void;
  onClose: () => void;
}

export function FirmaCliente({ titulo, sub, onFirma, onClose }: Props) {
  const lienzo = useRef<HTMLCanvasElement>(null);
  const trazos = useRef<Punto[][]>([]);
  const [hay, setHay] = useState(false);
  const [problema, setProblema] = useState<string | null>(null);
  const [guardando, setGuardando] = useState(false);

  const repintar = () => {
    const c = lienzo.current;
    if (!c) return;
    const escala = c.width / ANCHO;
    const ctx = c.getContext('2d')!;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, c.width, c.height);
    ctx.setTransform(escala, 0, 0, escala, 0, 0);
    dibujar(ctx, trazos.current);
  };
  // The canvas has the pixels of the screen it is on, so the ink is sharp at any zoom.
  useEffect(() => {
    const c = lienzo.current!;
    const ajustar = () => {
      const w = c.clientWidth || ANCHO;
      c.width = Math.round(w * devicePixelRatio);
      c.height = Math.round(((w * ALTO) / ANCHO) * devicePixelRatio);
      repintar();
    };
    ajustar();
    const o = new ResizeObserver(ajustar);
    o.observe(c);
    return () => o.disconnect();
  }, []);

  const punto = (e: PointerEvent): Punto => {
    const r = lienzo.current!.getBoundingClientRect();
    const x = ((e.clientX - r.left) / r.width) * ANCHO,
      y = ((e.clientY - r.top) / r.height) * ALTO;
    return [Math.min(ANCHO, Math.max(0, x)), Math.min(ALTO, Math.max(0, y))];
  };
  const bajar = (e: PointerEvent) => {
    if (e.button !== 0 || guardando) return;
    e.preventDefault();
    lienzo.current!.setPointerCapture(e.pointerId);
    trazos.current.push([punto(e)]);
    setHay(true);
    setProblema(null);
    repintar();
  };
  const mover = (e: PointerEvent) => {
    if (!lienzo.current!.hasPointerCapture(e.pointerId)) return;
    const t = trazos.current[trazos.current.length - 1];
    for (const p of e.getCoalescedEvents?.() ?? [e]) t.push(punto(p));
    repintar();
  };
  const borrar = () => {
    trazos.current = [];
    setHay(false);
    setProblema(null);
    repintar();
  };
  const guardar = async () => {
    if (!trazos.current.length || guardando) return;
    const trazo = medirTrazo(trazos.current);
    const imagen = imagenDe(trazos.current);
    const r = ver('ordenes/firma/revisar', { ...trazo, bytes: imagen.length });
    if (r.problema) return setProblema(r.problema);
    setGuardando(true);
    const guardada = await guardarFoto(imagen);
    setGuardando(false);
    if (!guardada) return setProblema('No se pudo guardar la firma. Inténtalo otra vez.');
    const mal = onFirma(guardada, trazo);
    if (mal) setProblema(mal);
  };

  return (
    <Modal
      title={titulo}
      sub={sub}
      maxWidth={640}
      onClose={onClose}
      sucio={() => hay}
      footer={
        <>
          <button class="boton-secundario" onClick={borrar} disabled={!hay}>
            Borrar
          </button>
          <button class="boton-primario" onClick={guardar} disabled={!hay || guardando}>
            Guardar firma
          </button>
        </>
      }
    >
      <canvas
        ref={lienzo}
        class="firma-lienzo"
        aria-label="Espacio para la firma"
        onPointerDown={bajar}
        onPointerMove={mover}
        onPointerUp={(e) => lienzo.current!.releasePointerCapture(e.pointerId)}
      />
      <div class="firma-linea">Firme aquí con el dedo, el lápiz o el ratón</div>
      {problema && (
        <div class="firma-problema" role="alert">
          {problema}
        </div>
      )}
    </Modal>
  );
}
