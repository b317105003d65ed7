// Restoring a backup and importing an export write the file's keys all or
// nothing. In the desktop program the host reads the file and keeps its keys whole
// or refuses them whole (the page never holds a big shop's file: the owner's own
// file reaches the host in pieces); without a host they go into the engine's storage.

import { send } from '../core';
import { aplicarEntero, vaciarAlmacen } from './almacen';
import { conectarHost, type Host } from './host';
import { seguir } from './progreso';

// Null once written, else the message to show.
export async function escribirRespaldo(texto: string, para: 'importar' | 'restaurar'): Promise<string | null> {
  if (!(await conectarHost())) {
    const r = send(para === 'importar' ? 'store/copias/importar' : 'store/copias/restaurar', { texto });
    return 'error' in r ? r.error.message : null;
  }
  const plan = send('store/copias/lote', { texto, para });
  if ('error' in plan) return plan.error.message;
  return (await aplicarEntero(plan.ok.lote)) ? null : plan.ok.siNoCabe;
}

// An import read and ready: the question to ask the owner (none for a file that is no
// backup: writing it then says why), and the writing itself, which answers as
// escribirRespaldo does. `soltar` lets it go when the owner says no.
export type Importacion = { pregunta: string | null; escribir(): Promise<string | null>; soltar(): void };

// Characters per piece handed to the host.
const PIEZA_IMPORTACION = 4 << 20;

export async function leerImportacion(archivo: File): Promise<Importacion | { fallo: string }> {
  const host = await conectarHost();
  if (!host) {
    let texto = '';
    try {
      texto = await archivo.text();
    } catch {
      // unreadable: it gets the message of a file that is no backup
    }
    const q = send('store/copias/pregunta', { texto });
    return {
      pregunta: 'ok' in q ? q.ok : null,
      escribir: () => escribirRespaldo(texto, 'importar'),
      soltar: () => {},
    };
  }
  const token = Array.from(crypto.getRandomValues(new Uint8Array(12)), (b) => b.toString(36).padStart(2, '0')).join('');
  try {
    await seguir('import_file', entregar(host, archivo, token));
    const r = (await host.invoke('import_summary', { token })) as { ordenes: number; ms: number | null };
    const q = send('store/copias/preguntaDe', { ordenes: r.ordenes, ms: r.ms });
    return {
      pregunta: 'ok' in q ? q.ok : null,
      escribir: async () => {
        await vaciarAlmacen(); // what the page still held goes first, then the file over it
        try {
          await host.invoke('import_apply', { token });
          return null;
        } catch (e) {
          return e instanceof Error ? e.message : String(e);
        }
      },
      soltar: () => void host.invoke('import_drop', {}).catch(() => {}),
    };
  } catch (e) {
    void host.invoke('import_drop', {}).catch(() => {}); // what came of it goes now, not at the next start
    return { fallo: e instanceof Error ? e.message : String(e) };
  }
}

// The file's text, piece after piece: a decoder that refuses bytes that are not UTF-8
// (a file that is no backup) and never splits a character between two pieces.
async function entregar(host: Host, archivo: File, token: string): Promise<void> {
  const lector = archivo
    .stream()
    .pipeThrough(new TextDecoderStream('utf-8', { fatal: true }))
    .getReader();
  let n = 0;
  let partes: string[] = [];
  let largo = 0;
  const mandar = async () => {
    const text = partes.join('');
    partes = [];
    largo = 0;
    await host.invoke('import_piece', { token, n: n++, text, size: archivo.size });
  };
  for (;;) {
    let leido: ReadableStreamReadResult<string>;
    try {
      leido = await lector.read();
    } catch {
      await lector.cancel().catch(() => {});
      throw new Error(noEsRespaldo());
    }
    if (leido.done) break;
    partes.push(leido.value);
    largo += leido.value.length;
    if (largo >= PIEZA_IMPORTACION) await mandar();
  }
  if (largo > 0 || n === 0) await mandar();
}

// Core's answer to a file that is no backup (an empty text is none).
function noEsRespaldo(): string {
  const r = send('store/copias/lote', { texto: '', para: 'importar' });
  return 'error' in r ? r.error.message : '';
}
