// Automatic backups: core says what the file holds, its name and which old files
// go; this runs the host's file commands in order. Without a host there is
// nothing to back up to, and doBackup answers false.

import { almacen, portadaActual, send, type DetalleCopia, type GrupoCopias } from '../core';
import { enviar, vaciarAlmacen } from './almacen';
import { copiarEnCarpeta } from './carpeta';
import { conectarHost } from './host';

export const RETRASO_COPIA_MS = 4000;
const REINTENTO_MS = 15000;

let temporizador: ReturnType<typeof setTimeout> | undefined;

// (Re)starts the one timer: a burst of changes gives one backup, 4000 ms after the last.
export function scheduleBackup(): void {
  if (temporizador !== undefined) clearTimeout(temporizador);
  temporizador = setTimeout(() => {
    temporizador = undefined;
    void doBackup();
  }, RETRASO_COPIA_MS);
}

// Writes a backup now (with `text` in place of the stored text of `key`) and
// prunes the folder (core's rule: the 15 newest, and the newest of each recent day
// and month). True when the write and the listing went through.
// The host writes the file from its own store, after every batch sent before
// this call; the page only names it.
export async function doBackup(key?: string, text?: string): Promise<boolean> {
  const host = await conectarHost();
  if (!host) return false;
  const momento = send('store/copias/momento', {});
  if (!('ok' in momento)) return false;
  await enviar(); // what core holds and the host does not yet goes first
  try {
    const args: Record<string, string> = { name: momento.ok.nombre, ts: momento.ok.ts };
    if (key !== undefined) Object.assign(args, { key, text: text ?? '' });
    await host.invoke('backup_make', args);
    // The folder copy follows on its own: a missing USB stick never holds this one up.
    if (key === undefined) void copiarEnCarpeta();
    const lista = (await host.invoke('backup_list', {})) as string[];
    const viejas = send('store/copias/podar', { lista, nueva: momento.ok.nombre });
    // Deletions are not waited for; a failed one is let go.
    if ('ok' in viejas) for (const name of viejas.ok) host.invoke('backup_delete', { name }).catch(() => {});
    return true;
  } catch {
    return false;
  }
}

// The backups the owner may restore, in the list's groups; null when the listing
// failed. `alDetallar` gets the list again once the host told each copy's orders and
// size (it reads the files, aside from the store's work).
export async function listarCopias(alDetallar?: (grupos: GrupoCopias[]) => void): Promise<GrupoCopias[] | null> {
  const host = await conectarHost();
  if (!host) return null;
  try {
    const lista = (await host.invoke('backup_list', {})) as string[];
    const r = send('store/copias/listar', { lista });
    if (!('ok' in r)) return null;
    if (alDetallar) {
      const names = r.ok.flatMap((g) => g.filas.map((f) => f.nombre));
      void host
        .invoke('backup_details', { names })
        .then((detalles) => {
          const d = send('store/copias/listar', { lista, detalles: detalles as Record<string, DetalleCopia> });
          if ('ok' in d) alDetallar(d.ok);
        })
        .catch(() => {});
    }
    return r.ok;
  } catch {
    return null;
  }
}

// Writes a backup's keys into the store; false when it cannot be read or the store
// cannot hold it (nothing is written then). The host reads the file itself: a big
// shop's backup never passes whole through the page. What the page holds is stale
// afterwards, so the caller starts the program over.
export async function restaurarCopia(nombre: string): Promise<boolean> {
  const host = await conectarHost();
  if (!host) return false;
  await vaciarAlmacen(); // what the page still held goes first, then the backup over it
  try {
    return (await host.invoke('backup_restore', { name: nombre })) === true;
  } catch {
    return false;
  }
}

// Starts the program over; the backup written first holds what the reload reads.
export async function reiniciar(): Promise<void> {
  await doBackup();
  await vaciarAlmacen();
  location.reload();
}

// Hiding the window schedules a backup; closing it, the host asks for the last one.
export function vigilarCopias(): void {
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') scheduleBackup();
  });
  window.addEventListener('vora-oculta', scheduleBackup);
  // While the store holds refused changes, they are tried again now and then: the
  // owner may have freed space without touching anything in the program.
  setInterval(() => {
    const v = send('app/vista', {});
    if ('ok' in v && v.ok.lleno) send('app/store/reintentar', {});
  }, REINTENTO_MS);
  Object.assign(window, {
    // Closing: the name and moment of the last backup and every change the host does not
    // hold yet, for the host to write itself before the program ends; with the
    // folder's names, the old copies it then deletes (the same rule as every backup).
    voraCierre: (lista?: string[]) => {
      send('app/store/reintentar', {}); // a change the store refused goes in the last batch too
      const copia = send('store/copias/momento', {});
      const nombre = 'ok' in copia ? copia.ok.nombre : null;
      const viejas = nombre && lista ? send('store/copias/podar', { lista, nueva: nombre }) : null;
      return {
        copia: 'ok' in copia ? copia.ok : null,
        ops: almacen.loteFinal(),
        // The next start's first screen, written with those changes.
        portada: portadaActual(),
        podar: viejas && 'ok' in viejas ? viejas.ok : [],
      };
    },
  });
}
