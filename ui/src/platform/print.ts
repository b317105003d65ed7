// Printing: the paper is drawn into the hidden print area and sent 80 ms later. A
// newer request within those 80 ms replaces the pending one, so one paper goes, the
// last. Printed or cancelled, the area is emptied afterwards.
//
// The desktop program takes the paper over the bridge: to the printer chosen for its
// kind without a dialog, or through the system's dialog, on the paper's own size. The
// page is never held while it prints (saving goes on), and it learns whether the paper
// reached a printer. A browser prints with window.print().

import { render, type VNode } from 'preact';
import { conectarHost, enHost } from './host';

const RETRASO_MS = 80;
let pendiente: ReturnType<typeof setTimeout> | undefined;
// Papers asked for and not yet finished: the desktop host queues a request made while
// it prints, and the area must still hold that paper when its turn comes.
let enCurso = 0;
// Papers asked for so far: a request knows whether a newer one replaced it.
let pedidos = 0;

const area = (): HTMLElement => document.getElementById('print-area')!;

export type TipoPapel = 'recibo' | 'etiqueta';

export interface Impresion {
  tipo?: TipoPapel;
  titulo?: string;
  // The system's dialog even when a printer is chosen for this kind of paper.
  elegir?: boolean;
}

interface Resultado {
  estado: 'impreso' | 'cancelado' | 'error';
  impresora?: string;
  mensaje?: string;
}

function vaciar(): void {
  enCurso = Math.max(0, enCurso - 1);
  if (enCurso === 0 && pendiente === undefined) render(null, area());
}

// The paper's size in mm, from its first element's data-ancho / data-alto (a label of
// its own size; no height: a roll as long as its content), and the content's length
// laid out at that width (on screen the area is hidden, so it is measured aside).
function medir(): { ancho: number; alto: number; largo: number } {
  const a = area();
  const papel = (a.firstElementChild as HTMLElement | null)?.dataset ?? {};
  const ancho = Number(papel.ancho) || 76;
  const alto = Number(papel.alto) || 0;
  const antes = a.style.cssText;
  a.style.cssText = `display:block;position:absolute;left:-10000px;top:0;width:${ancho}mm`;
  const px = a.getBoundingClientRect().height;
  a.style.cssText = antes;
  return { ancho, alto, largo: (px * 25.4) / 96 + 2 };
}

async function porElHost(opciones: Impresion, alImprimir?: () => void): Promise<void> {
  let estado: Resultado['estado'] = 'error';
  try {
    const host = await conectarHost();
    if (!host) return;
    const r = (await host.invoke('print_job', {
      tipo: opciones.tipo ?? 'recibo',
      titulo: opciones.titulo ?? 'VORA Dozezu',
      elegir: opciones.elegir ?? false,
      ...medir(),
    })) as Resultado;
    if (r.estado === 'impreso') alImprimir?.();
    estado = r.estado;
  } catch {
    // A request the host refused: nothing reached a printer, nothing is noted.
  } finally {
    vaciar();
    window.dispatchEvent(new CustomEvent('vora-impreso', { detail: estado }));
  }
}

// The paper is measured and printed with its pictures (the logo, a signature) in
// place: each loaded or given up, and what their loading changed drawn.
const ESPERA_IMAGENES_MS = 3000;
async function imagenesListas(): Promise<void> {
  const pendientes = [...area().querySelectorAll('img')].filter((i) => !i.complete);
  const todas = Promise.all(
    pendientes.map((i) => new Promise((listo) => ['load', 'error'].forEach((e) => i.addEventListener(e, listo)))),
  );
  // A picture that never answers does not hold the paper back for good.
  await Promise.race([todas, new Promise((listo) => setTimeout(listo, ESPERA_IMAGENES_MS))]);
  if (pendientes.length) await new Promise((listo) => setTimeout(listo));
}

// `alImprimir` runs once the paper was handed to a printer (in a browser, when its
// dialog opens): a request replaced within the 80 ms, or a cancelled dialog, says nothing.
export function imprimir(recibo: VNode, alImprimir?: () => void, opciones: Impresion = {}): void {
  if (dialogoLaProxima) {
    opciones = { ...opciones, elegir: true };
    pedirDialogo(false);
  }
  render(recibo, area());
  const mio = ++pedidos;
  if (pendiente !== undefined) clearTimeout(pendiente);
  pendiente = setTimeout(async () => {
    pendiente = undefined;
    enCurso++;
    await imagenesListas();
    // Asked for again while its pictures loaded: the newer paper is the one printed.
    if (mio !== pedidos) {
      enCurso = Math.max(0, enCurso - 1);
      return;
    }
    if (enHost()) {
      void porElHost(opciones, alImprimir);
      return;
    }
    alImprimir?.();
    window.print();
  }, RETRASO_MS);
}

// "Elegir impresora…": the next paper asked for opens the system's dialog even where a
// printer is chosen for it, once.
let dialogoLaProxima = false;
const oyentesDialogo = new Set<(pedido: boolean) => void>();
export function pedirDialogo(pedido: boolean): void {
  dialogoLaProxima = pedido;
  oyentesDialogo.forEach((f) => f(pedido));
}
export function oirDialogo(f: (pedido: boolean) => void): () => void {
  oyentesDialogo.add(f);
  return () => oyentesDialogo.delete(f);
}
export const dialogoPedido = (): boolean => dialogoLaProxima;

// A browser prints inside window.print() and then sends "afterprint".
export function escucharFinDeImpresion(): void {
  if (!enHost()) window.addEventListener('afterprint', vaciar);
}

// The printers the system has and the one chosen for each kind ('' asks each time);
// null outside the desktop program.
export interface Impresoras {
  impresoras: string[];
  predeterminada: string;
  recibos: string;
  etiquetas: string;
}

// Asked once a run; a choice made in the administration replaces it.
let lista: Promise<Impresoras | null> | undefined;

export function impresoras(): Promise<Impresoras | null> {
  if (!enHost()) return Promise.resolve(null);
  lista ??= conectarHost()
    .then((host) => (host ? (host.invoke('printers_list', {}) as Promise<Impresoras>) : null))
    .catch(() => null);
  return lista;
}

export async function elegirImpresora(tipo: TipoPapel, impresora: string): Promise<Impresoras | null> {
  const host = await conectarHost();
  if (!host) return null;
  const l = (await host.invoke('printers_set', { tipo, impresora })) as Impresoras;
  lista = Promise.resolve(l);
  return l;
}
