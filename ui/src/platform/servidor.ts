// The shop's server, as the page sees it: the host carries another PC's changes here
// ("vora-servidor") and says whether the server can be reached ("vora-servidor-estado").
// Another PC's orders and settings are taken in place, merged with what this PC
// holds (keystrokes not sent yet included), so that a field being typed keeps its
// text; keys the screens cannot take in place are merged by the host and read anew.
// A member both PCs changed differently waits here for the owner to pick a value.

import { send, type DelServidor } from '../core';
import { conectarHost, type Host } from './host';
import { enviar, vaciarAlmacen } from './almacen';

export interface EstadoServidor {
  usado: boolean;
  conectado: boolean;
  error: string;
  host?: string;
  base?: string;
  usuario?: string;
}
export interface Choque {
  orden: number;
  clave: string;
  ruta: string;
  mio: string;
  suyo: string;
}

let host: Host | null = null;
let estado: EstadoServidor = { usado: false, conectado: false, error: '' };
let choques: Choque[] = [];
const oyentes = new Set<() => void>();
const avisar = () => oyentes.forEach((f) => f());

export const estadoServidor = (): EstadoServidor => estado;
export const choquesPendientes = (): Choque[] => choques;
export function escucharServidorEstado(f: () => void): () => void {
  oyentes.add(f);
  return () => oyentes.delete(f);
}

type Noticia = DelServidor & { marca: number; recargar?: boolean };

// Once core holds the store: from here on the host's news reach core.
export async function iniciarServidor(): Promise<void> {
  host = await conectarHost();
  if (!host) return;
  let cola = Promise.resolve();
  window.addEventListener('vora-servidor', (e) => {
    const n = (e as CustomEvent<Noticia>).detail;
    cola = cola.then(() => tomar(n));
  });
  window.addEventListener('vora-servidor-estado', (e) => {
    estado = { ...estado, ...(e as CustomEvent<Partial<EstadoServidor>>).detail };
    avisar();
  });
  try {
    estado = (await host.invoke('server_state', {})) as EstadoServidor;
    avisar();
    if (estado.usado) await host.invoke('server_hello', {});
  } catch {
    // a host without a server's commands: this PC works alone
  }
}

async function tomar(n: Noticia): Promise<void> {
  const r = send('app/store/recibir', n);
  if ('ok' in r && r.ok.choques.length) {
    choques = [...choques, ...r.ok.choques];
    avisar();
  }
  if (n.recargar || ('ok' in r && r.ok.recargar)) {
    // The host merges those keys into the store once this PC's changes are there.
    await vaciarAlmacen();
    if (typeof n.marca === 'number') await host!.invoke('server_reload', { marca: n.marca });
    location.reload();
    return;
  }
  await enviar();
  if (typeof n.marca === 'number') await host!.invoke('server_taken', { marca: n.marca });
}

// The owner picked a value; the other one goes into the order's history.
export function elegir(c: Choque, valor: string): void {
  const otro = valor === c.mio ? c.suyo : c.mio;
  send('app/store/elegir', { orden: c.orden, clave: c.clave, ruta: c.ruta, valor, otro });
  choques = choques.filter((x) => x !== c);
  avisar();
}

// The next order number from the server (null: none, this PC numbers alone).
export async function numeroDelServidor(): Promise<number | null> {
  if (!host || !estado.usado) return null;
  const minimo = send('ordenes/numeroMayor', {});
  try {
    return (await host.invoke('server_number', { minimo: 'ok' in minimo ? minimo.ok : 0 })) as number | null;
  } catch {
    return null;
  }
}

export type Union =
  | { codigo: string }
  | { crear: true }
  | { host: string; puerto: number; base: string; usuario: string; clave: string };

// Joins this PC to a server; the page reloads when this PC took the shop's data.
export async function unirse(u: Union): Promise<void> {
  host ??= await conectarHost();
  await vaciarAlmacen();
  const comando = 'codigo' in u ? 'server_join' : 'crear' in u ? 'server_create' : 'server_name';
  const r = (await host!.invoke(comando, 'crear' in u ? {} : u)) as { recargar: boolean };
  if (r.recargar) {
    location.reload();
    return;
  }
  estado = (await host!.invoke('server_state', {})) as EstadoServidor;
  avisar();
  await host!.invoke('server_hello', {});
}

export async function codigoDeConexion(): Promise<string> {
  return (await host!.invoke('server_code', {})) as string;
}

export async function dejarServidor(): Promise<void> {
  await vaciarAlmacen();
  await host!.invoke('server_leave', {});
  estado = { usado: false, conectado: false, error: '' };
  avisar();
}
