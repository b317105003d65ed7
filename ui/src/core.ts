// The typed facade of core: the only file that touches the module. Every call goes
// through send(name, argsJson); calls that change state bump a version number that
// the shell re-renders on.

import { useEffect, useState } from 'preact/hooks';
import crearNucleo, { type ModuloNucleo } from '@nucleo';
import type { Plataforma } from './platform/plataforma';
import type { Llamadas } from './contrato/llamadas';
import type { Portada } from './contrato/portada';

// The views and every call's types, by area (src/contrato/).
export type * from './contrato/shell';
export type * from './contrato/ordenes';
export type * from './contrato/documentos';
export type * from './contrato/clientes';
export type * from './contrato/caja';
export type * from './contrato/copias';
export type * from './contrato/reportes';
export type * from './contrato/inventario';
export type * from './contrato/admin';
export type * from './contrato/llamadas';
export type * from './contrato/portada';

// `cambia`: the call may have changed what the screens show (declared in core, where
// the call is registered).
export type Resultado<T> = ({ ok: T } | { error: { message: string } }) & { cambia?: true };

let modulo: ModuloNucleo | undefined;
let version = 0;
const oyentes = new Set<(v: number) => void>();

// The desktop host's store, loaded whole while the module compiles: its dump as
// bytes, in pieces, or its values one by one; null keeps the data in localStorage.
export interface VolcadoEnPiezas {
  largo: number; // bytes in all
  primera: Uint8Array;
  // The piece that starts at this byte of the dump.
  siguiente: (desde: number) => Promise<Uint8Array>;
}
export type CargaAlmacen = { volcado: VolcadoEnPiezas } | { valores: Record<string, string> } | null;

declare global {
  interface Window {
    // Core's WebAssembly, fetched and compiling since the page began (public/precarga.js).
    __voraNucleo?: Promise<WebAssembly.Module>;
  }
}

// The module compiled while the script loaded, instantiated with the imports its
// script provides; a failure rejects the start.
let fallaDelNucleo: (e: unknown) => void = () => {};
const nucleoFallido = new Promise<never>((_, rechazar) => (fallaDelNucleo = rechazar));
function instanciarNucleo(
  imports: WebAssembly.Imports,
  listo: (instancia: WebAssembly.Instance, modulo: WebAssembly.Module) => void,
): object {
  const compilado =
    window.__voraNucleo ??
    fetch('./vora_core.wasm')
      .then((r) => r.arrayBuffer())
      .then((b) => WebAssembly.compile(b));
  compilado.then((m) => WebAssembly.instantiate(m, imports).then((i) => listo(i, m))).catch(fallaDelNucleo);
  return {};
}

export async function iniciarNucleo(plataforma: Plataforma, cargando: Promise<CargaAlmacen>): Promise<void> {
  const [m, carga] = await Promise.all([
    Promise.race([crearNucleo({ instantiateWasm: instanciarNucleo }), nucleoFallido]).finally(() =>
      performance.mark('vora-modulo'),
    ),
    cargando,
  ]);
  modulo = m;
  modulo.platform = plataforma;
  if (!carga) return;
  modulo.usarAlmacenDelHost();
  if ('volcado' in carga) {
    const dir = await volcarEnElNucleo(modulo, carga.volcado);
    if (!modulo.cargarVolcado(dir, carga.volcado.largo)) throw new Error('el almacén llegó incompleto');
  } else {
    for (const [k, v] of Object.entries(carga.valores)) modulo.cargarValor(k, v);
  }
}

// Each piece straight into core's memory as it comes (no text conversion, no buffer
// of the whole in the script), while the next one is on its way.
async function volcarEnElNucleo(m: ModuloNucleo, v: VolcadoEnPiezas): Promise<number> {
  const dir = m._malloc(Math.max(v.largo, 1));
  if (!dir) throw new Error('no hay memoria para el almacén');
  let pieza: Uint8Array | undefined = v.primera;
  for (let desde = 0; pieza; ) {
    if (desde + pieza.length > v.largo) throw new Error('el almacén llegó incompleto');
    const fin: number = desde + pieza.length;
    const proxima: Promise<Uint8Array> | undefined = fin < v.largo && pieza.length > 0 ? v.siguiente(fin) : undefined;
    m.HEAPU8.set(pieza, dir + desde); // the heap's view is taken anew: memory may have grown
    desde = fin;
    // Core reads the orders that came whole while the next piece is on its way.
    m.avanzarVolcado(dir, v.largo, desde);
    pieza = proxima && (await proxima);
    if (!proxima && desde < v.largo) throw new Error('el almacén llegó incompleto');
  }
  performance.mark('vora-volcado-fin');
  return dir;
}

// The store's batches for the host (JSON texts, see core/store/almacen_memoria.h).
export const almacen = {
  lote: (): string => modulo!.almacenLote(),
  loteFinal: (): string => modulo!.almacenLoteFinal(),
  // A batch the host applied whole on its own (an import): its texts are now the host's.
  adoptar: (lote: string): void => modulo!.almacenAdoptar(lote),
  // A refused write runs the full-store path, which may alert, and a refused one kept
  // at last clears the quiet line: the shell re-renders.
  confirmar(guardadas: boolean[]): void {
    if (modulo!.almacenConfirmar(JSON.stringify(guardadas))) {
      version++;
      oyentes.forEach((o) => o(version));
    }
  },
};

// The answers core gave, by call, when the tests ask for them: the contract check
// compares each with its type above (scripts/contrato.mjs).
declare global {
  var __voraContrato: ((nombre: string, respuesta: string) => void) | undefined;
}

export function send<K extends keyof Llamadas>(nombre: K, args: Llamadas[K][0]): Resultado<Llamadas[K][1]> {
  const texto = portada ? deLaPortada(nombre) : modulo!.send(nombre, JSON.stringify(args));
  globalThis.__voraContrato?.(nombre, texto);
  const r = JSON.parse(texto) as Resultado<Llamadas[K][1]>;
  if (r.cambia) {
    version++;
    oyentes.forEach((o) => o(version));
  }
  return r;
}

// For calls that answer whether they did something: true only for an answer of
// true (a refused call and an answer of false are both "nothing done").
export function hecho<K extends keyof Llamadas>(nombre: K, args: Llamadas[K][0]): boolean {
  const r = send(nombre, args);
  return 'ok' in r && r.ok === true;
}

// Once the window is idle, core readies what the next change, the intake form, the
// order list and its search would otherwise work out while the owner waits. Each
// goes in slices of the idle time the engine offers (with years of orders each is
// a good part of a second), so a click or a key waits for one idle period at most.
const PREPARAR = [
  'app/store/preparar',
  'ordenes/ingreso/preparar',
  'ordenes/lista/preparar',
  'ordenes/busqueda/preparar',
] as const;
export function prepararEnReposo(): void {
  const desde = (i: number) => (reposo: IdleDeadline) => {
    // Slices until this idle period is spent (the engine makes them 50 ms at most,
    // shorter while frames are drawn); one that came by the timeout has none left,
    // and still moves the work on by a short slice.
    do {
      const r = send(PREPARAR[i], { ms: Math.min(Math.max(reposo.timeRemaining() - 1, 4), 48) });
      if (!('ok' in r) || r.ok) i++;
    } while (i < PREPARAR.length && reposo.timeRemaining() > 2);
    if (i < PREPARAR.length) requestIdleCallback(desde(i), { timeout: 3000 });
    else performance.mark('vora-preparado');
  };
  requestIdleCallback(desde(0), { timeout: 3000 });
}

// ---- the first screen kept with each batch ----------------------------------------
// The ready orders the home screen names at first.
export const PAGINA_INICIO = 60;

// The next start's first screen as core sees it now (app/portada): the desktop host
// keeps it with each batch, and the next start draws it while core reads the store.
let portada: Map<string, string> | undefined;

// Answers the start's views from a kept first screen that holds at this moment; false
// when it does not (the moments it holds between are past, or it is the first run).
export function usarPortada(p: Portada | null | undefined, ahora: number): boolean {
  if (!p || !(p.desde <= ahora && ahora < p.hasta) || !p.vista || p.vista.primerUso || !p.inicio) return false;
  portada = new Map([
    ['app/vista', JSON.stringify({ ok: p.vista })],
    ['caja/inicio/vista', JSON.stringify({ ok: p.inicio })],
  ]);
  return true;
}

// Core holds the store: every screen asks it from now on, and redraws.
export function dejarPortada(): void {
  portada = undefined;
  version++;
  oyentes.forEach((o) => o(version));
}

// Only the start's own views are kept; anything else waits for core (the screen is
// inert meanwhile).
function deLaPortada(nombre: string): string {
  const t = portada!.get(nombre);
  if (t === undefined) throw new Error('todavía no: ' + nombre);
  return t;
}

// The text of the first screen to keep with the next batch; null before core holds the store.
export function portadaActual(): string | null {
  if (!modulo || portada) return null;
  const r = JSON.parse(modulo.send('app/portada', JSON.stringify({ cuantas: PAGINA_INICIO }))) as Resultado<Portada>;
  return 'ok' in r ? JSON.stringify(r.ok) : null;
}

// For calls that cannot be refused with valid arguments (views).
export function ver<K extends keyof Llamadas>(nombre: K, args: Llamadas[K][0]): Llamadas[K][1] {
  const r = send(nombre, args);
  if ('error' in r) throw new Error(r.error.message);
  return r.ok;
}

// Re-renders the calling component whenever core's state changes.
export function useVersion(): number {
  const [v, setV] = useState(version);
  useEffect(() => {
    oyentes.add(setV);
    // A change made between the render and this subscription (effects run after the
    // first paint) would otherwise show only with the next one.
    setV(version);
    return () => void oyentes.delete(setV);
  }, []);
  return v;
}
