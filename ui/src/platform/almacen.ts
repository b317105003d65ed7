// The store's home in the desktop program: the host keeps every value in a
// database file; the page holds them in core's memory and sends what changed in
// batches (one key once, with its newest text), one batch at a time. A change
// reaches the disk within a second, at once when the window is hidden, and the
// host takes the last batch itself when the window closes.
// Without a host (a plain browser) the data stay in localStorage.

import { almacen, portadaActual, type CargaAlmacen } from '../core';
import { conectarHost, enHost, type Host } from './host';

export const RETRASO_ENVIO_MS = 300;
const PREFIJO = 'taller_';

let host: Host | null = null;
let temporizador: ReturnType<typeof setTimeout> | undefined;
let enVuelo: Promise<void> | undefined;

interface Carga {
  migrado: boolean;
  valores: Record<string, string>;
}

// The desktop program hands its store over as bytes, in pieces, the first asked for
// by precarga.js before this script was even read.
declare global {
  interface Window {
    __voraVolcado?: Promise<Uint8Array>;
    __voraPieza?: (desde: number) => Promise<Uint8Array>;
  }
}
const volcado = (): Promise<Uint8Array | null> => (enHost() && window.__voraVolcado) || Promise.resolve(null);
const CABECERA = 8;

// Every value of the host's store, or null when there is no host. The first time,
// the "taller_" keys of localStorage are copied in (and left where they are).
export async function abrirAlmacen(): Promise<CargaAlmacen> {
  const conexion = conectarHost();
  const primera = await volcado();
  window.__voraVolcado = undefined;
  if (primera && primera.length > CABECERA && primera[CABECERA] === 1) {
    // The channel comes up meanwhile; the first batch waits for it.
    vigilarVentana();
    void conexion.then((h) => (host = h));
    performance.mark('vora-almacen');
    const largo = primera[0] + primera[1] * 2 ** 8 + primera[2] * 2 ** 16 + primera[3] * 2 ** 24 + primera[4] * 2 ** 32;
    const pieza = window.__voraPieza!;
    return {
      volcado: {
        largo,
        primera: primera.subarray(CABECERA),
        siguiente: (desde) => pieza(desde + CABECERA),
      },
    };
  }
  const bytes = primera;
  host = await conexion;
  if (!host) return null;
  vigilarVentana();
  performance.mark('vora-almacen');
  let carga = bytes ? { migrado: false, valores: {} } : ((await host.invoke('store_load', {})) as Carga);
  if (!carga.migrado) {
    const valores: Record<string, string> = {};
    for (let i = 0; i < localStorage.length; i++) {
      const k = localStorage.key(i)!;
      if (k.startsWith(PREFIJO)) valores[k] = localStorage.getItem(k)!;
    }
    carga = (await host.invoke('store_migrate', { valores })) as Carga;
  }
  return { valores: carga.valores };
}

// A hidden or minimized window sends its changes at once.
function vigilarVentana(): void {
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') void enviar();
  });
  window.addEventListener('vora-oculta', () => void enviar());
}

// Core saw the first change after a batch: the next one leaves shortly.
export function almacenCambio(): void {
  if (temporizador === undefined) temporizador = setTimeout(() => void enviar(), RETRASO_ENVIO_MS);
}

// Sends the waiting changes, after the batch already travelling; false when there were
// none. `portadaSola`: with none waiting, the next start's first screen alone still goes,
// as a batch of no changes (a start that found none kept: the first ever, or after the
// host wrote by itself), so that start too draws before core has read every record.
export async function enviar(portadaSola = false): Promise<boolean> {
  if (temporizador !== undefined) clearTimeout(temporizador);
  temporizador = undefined;
  host ??= await conectarHost();
  if (!host) return false;
  while (enVuelo) await enVuelo;
  const lote = almacen.lote();
  // The next start's first screen, as core sees it with these changes: in the same transaction.
  const portada = lote === '[]' && !portadaSola ? null : portadaActual();
  if (lote === '[]' && !portada) return false;
  enVuelo = (async () => {
    let guardadas: boolean[];
    try {
      const extra = portada ? `,"portada":${JSON.stringify(portada)}` : '';
      guardadas = (await host!.invokeTexto('store_apply', `{"ops":${lote}${extra}}`)) as boolean[];
    } catch {
      guardadas = []; // the host did not answer: nothing of the batch is known to be kept
    }
    enVuelo = undefined;
    almacen.confirmar(guardadas);
    // When the last batch was kept (the timeline keeps this one mark only).
    performance.clearMarks('vora-guardado');
    performance.mark('vora-guardado');
  })();
  await enVuelo;
  return true;
}

// A batch that must be kept whole or not at all (an import, a restore): after every
// change the owner made before it, in the same line as the other batches. True only
// when the host kept all of it.
export async function aplicarEntero(lote: string): Promise<boolean> {
  await vaciarAlmacen();
  host ??= await conectarHost();
  if (!host) return false;
  while (enVuelo) await enVuelo;
  let kept = false;
  enVuelo = (async () => {
    try {
      const r = (await host!.invokeTexto('store_apply', `{"ops":${lote},"entero":true}`)) as boolean[];
      kept = Array.isArray(r) && r.every((g) => g === true);
    } catch {
      kept = false;
    }
    enVuelo = undefined;
  })();
  await enVuelo;
  if (kept) almacen.adoptar(lote);
  return kept;
}

// Until the host holds everything (before a reload).
export async function vaciarAlmacen(): Promise<void> {
  while (await enviar());
}
