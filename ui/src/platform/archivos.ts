// Files the page hands to the owner. In the desktop program the host shows the
// system's save dialog and writes the file itself, so the page learns whether it
// was written; a plain browser can only offer a download.

import { send } from '../core';
import { enviar } from './almacen';
import { conectarHost } from './host';

// What became of a save: written, cancelled by the owner, or failed with a reason.
export type Guardado = { estado: 'guardado' } | { estado: 'cancelado' } | { estado: 'fallo'; razon: string };

export async function guardarArchivo(nombre: string, texto: string, tipo: string): Promise<Guardado> {
  const host = await conectarHost();
  if (host) {
    try {
      const r = (await host.invoke('file_save', { name: nombre, text: texto })) as { guardado?: boolean } | null;
      return r?.guardado ? { estado: 'guardado' } : { estado: 'cancelado' };
    } catch (e) {
      return { estado: 'fallo', razon: e instanceof Error ? e.message : String(e) };
    }
  }
  return descargar(nombre, texto, tipo) ? { estado: 'guardado' } : { estado: 'fallo', razon: '' };
}

// The data export. The desktop program writes it from its own store (the page never
// holds its megabytes); a plain browser downloads the text core builds.
export async function exportarDatos(): Promise<Guardado | null> {
  const host = await conectarHost();
  if (!host) {
    const r = send('store/copias/exportar', {});
    return 'ok' in r ? guardarArchivo(r.ok.nombre, r.ok.texto, 'application/json') : null;
  }
  const m = send('store/copias/exportacion', {});
  if (!('ok' in m)) return null;
  try {
    await enviar(); // the last changes go in
    const r = (await host.invoke('export_save', { name: m.ok.nombre, fecha: m.ok.fecha })) as { guardado?: boolean };
    return r?.guardado ? { estado: 'guardado' } : { estado: 'cancelado' };
  } catch (e) {
    return { estado: 'fallo', razon: e instanceof Error ? e.message : String(e) };
  }
}

function descargar(nombre: string, texto: string, tipo: string): boolean {
  try {
    const url = URL.createObjectURL(new Blob([texto], { type: tipo }));
    const a = document.createElement('a');
    a.href = url;
    a.download = nombre;
    document.body.appendChild(a);
    a.click();
    a.remove();
    // Revoked late: the browser reads the blob after the click has returned.
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    return true;
  } catch {
    return false;
  }
}
