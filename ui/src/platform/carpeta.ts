// The encrypted copy in a folder of the owner's choice. The host keeps the folder,
// the passphrase's salt and a check value in its settings and writes only our copies
// there; this side derives the key (kept in memory for the run only), encrypts each
// automatic backup and decrypts a copy for a restore.

import { send, type DetalleCopia, type GrupoCopias, type SobreLeido } from '../core';
import {
  aBase64,
  azar,
  bytesDeFrase,
  cifrar,
  claveDeBytes,
  comprimir,
  deBase64,
  descifrar,
  descomprimir,
} from './cripto';
import { conectarHost } from './host';
import { vaciarAlmacen } from './almacen';

const FORMATO = 'vora-copia-cifrada';
const ITERACIONES = 600000;
// What the check value holds: a right passphrase decrypts it back to this.
const CONTROL = 'VORA Dozezu';

interface Sobre {
  formato: string;
  version: number;
  kdf: { nombre: string; iteraciones: number; sal: string };
  cifrado: { nombre: string; iv: string };
  compresion: string | null;
  datos: string;
}

export interface EstadoCarpeta {
  carpeta: string | null;
  disponible: boolean;
  existe?: boolean; // there, though it may refuse files
  ultima: number | null;
}

interface ConfigHost extends EstadoCarpeta {
  sal: string | null;
  verificador: string | null;
}

let clave: CryptoKey | null = null;
let salClave = '';
// Why the copies stop, for the shell's quiet line; null while they are made.
export type PausaCarpeta = { estado: 'sinClave' | 'noDisponible' | 'noEscribe'; carpeta: string };
let pausa: PausaCarpeta | null = null;
export const pausaCarpeta = (): PausaCarpeta | null => pausa;
function pausar(p: PausaCarpeta | null) {
  if (JSON.stringify(p) === JSON.stringify(pausa)) return;
  pausa = p;
  avisar();
}
const oyentes = new Set<() => void>();
const avisar = () => oyentes.forEach((o) => o());

// The card redraws when a copy was written or the folder changed.
export function escucharCarpeta(o: () => void): () => void {
  oyentes.add(o);
  return () => void oyentes.delete(o);
}
export const hayClave = (): boolean => clave !== null;

async function configuracion(): Promise<ConfigHost | null> {
  const host = await conectarHost();
  if (!host) return null;
  try {
    return (await host.invoke('folder_state', {})) as ConfigHost;
  } catch {
    return null;
  }
}

export async function estadoCarpeta(): Promise<EstadoCarpeta | null> {
  return configuracion();
}

async function ensobrar(k: CryptoKey, sal: string, texto: string, comprimido: boolean): Promise<string> {
  // A task of its own: the backup that handed over the text has just used the page's thread.
  await new Promise((r) => setTimeout(r, 0));
  let datos = new TextEncoder().encode(texto);
  if (comprimido) datos = await comprimir(datos);
  const { iv, cifrado } = await cifrar(k, datos);
  const sobre: Sobre = {
    formato: FORMATO,
    version: 1,
    kdf: { nombre: 'PBKDF2-SHA256', iteraciones: ITERACIONES, sal },
    cifrado: { nombre: 'AES-256-GCM', iv: aBase64(iv) },
    compresion: comprimido ? 'gzip' : null,
    datos: aBase64(cifrado),
  };
  return JSON.stringify(sobre);
}

// Core's reading of an envelope (the host opens copies through the same one).
function leerSobre(texto: string): SobreLeido | null {
  const r = send('admin/carpeta/sobre', { texto });
  return 'ok' in r ? r.ok : null;
}

// The text inside an envelope, or null for a wrong key or damaged bytes.
async function abrirSobre(s: SobreLeido, k: CryptoKey): Promise<string | null> {
  try {
    let datos = await descifrar(k, deBase64(s.iv), deBase64(s.datos));
    if (!datos) return null;
    if (s.gzip) datos = await descomprimir(datos);
    return new TextDecoder('utf-8', { fatal: true }).decode(datos);
  } catch {
    return null;
  }
}

// Opens the host's folder dialog; the chosen folder waits for a passphrase.
export async function elegirCarpeta(): Promise<string | null> {
  const host = await conectarHost();
  if (!host) return null;
  try {
    const r = (await host.invoke('folder_choose', {})) as { carpeta: string } | null;
    return r?.carpeta ?? null;
  } catch {
    return null;
  }
}

// Starts copying into the folder just chosen, with a new passphrase.
export async function activarCarpeta(frase: string): Promise<boolean> {
  const host = await conectarHost();
  if (!host) return false;
  const sal = aBase64(azar(16));
  const bytes = await bytesDeFrase(frase, deBase64(sal), ITERACIONES);
  const k = await claveDeBytes(bytes);
  const verificador = await ensobrar(k, sal, CONTROL, false);
  try {
    await host.invoke('folder_set', { sal, verificador });
  } catch {
    return false;
  }
  clave = k;
  salClave = sal;
  pausar(null);
  await host.invoke('folder_key_keep', { clave: aBase64(bytes) }).catch(() => {});
  avisar();
  void copiarEnCarpeta();
  return true;
}

// After a start: the passphrase brings the key back; false when it is not the one.
export async function recordarFrase(frase: string): Promise<boolean> {
  const cfg = await configuracion();
  if (!cfg?.sal || !cfg.verificador) return false;
  const sobre = leerSobre(cfg.verificador);
  if (!sobre) return false;
  const bytes = await bytesDeFrase(frase, deBase64(cfg.sal), ITERACIONES);
  const k = await claveDeBytes(bytes);
  if ((await abrirSobre(sobre, k)) !== CONTROL) return false;
  clave = k;
  salClave = cfg.sal;
  pausar(null);
  const host = await conectarHost();
  await host?.invoke('folder_key_keep', { clave: aBase64(bytes) }).catch(() => {});
  avisar();
  void copiarEnCarpeta();
  return true;
}

// A reload of the page (an import, a restore) does not forget the passphrase typed
// this run: the host kept the key. Checked against the folder's check value.
export async function retomarClave(): Promise<void> {
  const host = await conectarHost();
  const cfg = await configuracion();
  if (!host || !cfg?.sal || !cfg.verificador || clave) return;
  try {
    const guardada = (await host.invoke('folder_key_get', {})) as string | null;
    const k = guardada ? await claveDeBytes(deBase64(guardada)) : null;
    const sobre = leerSobre(cfg.verificador);
    if (k && sobre && (await abrirSobre(sobre, k)) === CONTROL) {
      clave = k;
      salClave = cfg.sal;
      avisar();
      return;
    }
  } catch {
    // No key kept: the card asks for the passphrase, as at a start.
  }
  // Until the owner types it, nothing goes to the folder: said on every screen.
  if (cfg.carpeta) pausar({ estado: 'sinClave', carpeta: cfg.carpeta });
}

export async function olvidarCarpeta(): Promise<void> {
  const host = await conectarHost();
  clave = null;
  pausa = null;
  await host?.invoke('folder_forget', {}).catch(() => {});
  avisar();
}

let enCurso: Promise<boolean> | null = null;
let otraVez = false;
let siguiente: string | undefined;

// Writes the store's backup, encrypted, into the folder and keeps the newest 15
// there; `texto` is the backup file just made, when there is one (making it again
// would cost the page a second pass over the whole store). Without a key nothing
// happens; a failure leaves the ordinary backups be. Copies asked for while one is
// being written give one more, of the latest state.
export function copiarEnCarpeta(texto?: string): Promise<boolean> {
  if (!clave) return Promise.resolve(false);
  if (enCurso) {
    siguiente = texto;
    otraVez = true;
    return enCurso;
  }
  enCurso = (async () => {
    let ok = false;
    let este = texto;
    do {
      otraVez = false;
      ok = await copiarUnaVez(este);
      este = siguiente;
      siguiente = undefined;
    } while (otraVez && clave);
    enCurso = null;
    avisar();
    return ok;
  })();
  return enCurso;
}

async function copiarUnaVez(texto?: string): Promise<boolean> {
  const host = await conectarHost();
  const k = clave;
  if (!host || !k) return false;
  const nombre = send('admin/carpeta/nombre', {});
  if ('error' in nombre) return false;
  try {
    // The plain file of this moment, as the host writes its own backups.
    const momento = send('store/copias/momento', {});
    if ('error' in momento) return false;
    const claro = texto ?? ((await host.invoke('backup_text', momento.ok)) as string);
    const contenido = await ensobrar(k, salClave, claro, true);
    try {
      await host.invokeTexto('folder_write', JSON.stringify({ name: nombre.ok, contents: contenido }));
    } catch {
      // Why, for the shell's line: a folder gone (a pulled USB stick) or a refused write.
      const cfg = await configuracion();
      // A folder that is there but takes no files is a write that failed, not a missing stick.
      const falta = cfg && !cfg.disponible && cfg.existe === false;
      pausar({ estado: falta ? 'noDisponible' : 'noEscribe', carpeta: cfg?.carpeta ?? '' });
      return false;
    }
    pausar(null);
    const lista = (await host.invoke('folder_list', {})) as string[];
    const viejas = send('store/copias/podar', { lista, nueva: nombre.ok });
    if ('ok' in viejas) for (const name of viejas.ok) await host.invoke('folder_delete', { name }).catch(() => {});
    return true;
  } catch {
    return false;
  }
}

// The copies in the folder the owner may restore, in the list's groups, with each
// one's size and whether another passphrase made it (the host reads their first bytes).
export async function listarCarpeta(): Promise<GrupoCopias[] | null> {
  const host = await conectarHost();
  if (!host) return null;
  try {
    const lista = (await host.invoke('folder_list', {})) as string[];
    const detalles = (await host.invoke('folder_details', { names: lista }).catch(() => ({}))) as Record<
      string,
      DetalleCopia
    >;
    const r = send('store/copias/listar', { lista, detalles });
    return 'ok' in r ? r.ok : null;
  } catch {
    return null;
  }
}

export type Restauracion = 'hecha' | 'frase' | 'ilegible';

// Opens a copy with the passphrase typed (the file's own salt and rounds) and writes
// its keys into the store; nothing is written unless the whole copy opened. The host
// reads and opens the file itself: a big shop's copy never passes through the page.
export async function restaurarDeCarpeta(nombre: string, frase: string): Promise<Restauracion> {
  const host = await conectarHost();
  if (!host) return 'ilegible';
  await vaciarAlmacen(); // what the page still held goes first, then the copy over it
  try {
    const r = await host.invoke('folder_restore', { name: nombre, frase });
    return r === 'hecha' || r === 'frase' ? r : 'ilegible';
  } catch {
    return 'ilegible';
  }
}
