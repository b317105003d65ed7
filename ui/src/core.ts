// The typed facade of core: the only file that touches the module. Every call goes
// through send(name, argsJson); calls that change state bump a version number that
// the shell re-renders on.

import { useEffect, useState } from 'preact/hooks';
import crearNucleo, { type ModuloNucleo } from '@nucleo';
import type { Plataforma } from './platform';

export interface EntradaNav {
  id: string;
  label: string;
  icon: string;
  candado: boolean;
}

export interface VistaShell {
  primerUso: boolean;
  theme: 'dark' | 'light';
  temaBoton: { icon: string; label: string };
  marca: string;
  nombreNeg: string;
  bcv: number;
  unlocked: boolean;
  screen: string;
  titulo: string;
  bloqueada: boolean;
  tituloBloqueo: string;
  nav: EntradaNav[];
}

export interface Catalogos {
  PAY: { key: string; name: string; icon: string; color: string }[];
  ESTADOS: { key: string; label: string; color: string }[];
  FLUJO: string[];
  RUBROS: { key: string; label: string; emoji: string; tipos: string[]; def: string }[];
  TIPOS: { key: string; label: string; emoji: string; idLabel: string; km: boolean; clave: boolean }[];
  FZ: Record<'rojo' | 'amarillo' | 'verde', { color: string; txt: string }>;
}

export interface Semaforo {
  nivel: 'rojo' | 'amarillo' | 'verde';
  color: string;
  txt: string;
}

export interface FormBienvenida {
  rubro: string;
  nombre: string;
  tarifa: string;
  margen: string;
  conEjemplo: boolean;
}

export interface VistaBienvenida {
  rubros: { key: string; label: string; emoji: string }[];
  equipos: string | null;
  placeholder: string;
  pista: string;
  puedeEmpezar: boolean;
  inicial: { nombre: string; tarifa: string; margen: string };
}

// Every handler of core: [arguments, result].
export interface Llamadas {
  'shell/vista': [Record<string, never>, VistaShell];
  'shell/ir': [{ id: string }, VistaShell];
  'shell/tema': [Record<string, never>, VistaShell];
  'shell/bcv': [{ valor: number }, VistaShell];
  'shell/bloquear': [Record<string, never>, VistaShell];
  'store/escrituraFallida': [{ key: string; text: string }, null];
  'dominio/catalogos': [Record<string, never>, Catalogos];
  'dinero/fmt': [{ valores: unknown[] }, string[]];
  'dinero/leerMonto': [{ textos: string[] }, number[]];
  'dominio/fzSemaforo': [{ precio: number; costo: number; amarillo?: number; verde?: number }, Semaforo | null];
  'bienvenida/vista': [Partial<FormBienvenida>, VistaBienvenida];
  'bienvenida/empezar': [FormBienvenida, { recargar: boolean }];
  'copias/crear': [{ key?: string; text?: string }, Archivo];
  'copias/podar': [{ lista: string[] }, string[]];
  'copias/listar': [{ lista: string[] }, { nombre: string; etiqueta: string }[]];
  'copias/restaurar': [{ texto: string }, null];
  'copias/exportar': [Record<string, never>, Archivo];
  'copias/importar': [{ texto: string }, null];
}

export interface Archivo {
  nombre: string;
  texto: string;
}

// Amounts as the program shows them ("1.234.50"); the currency sign is the caller's.
export const fmt = (valor: unknown): string => ver('dinero/fmt', { valores: [valor] })[0]!;
// How amount fields are read ("12,5" is 12.5).
export const leerMonto = (texto: string): number => ver('dinero/leerMonto', { textos: [texto] })[0]!;

const CAMBIAN: ReadonlySet<keyof Llamadas> = new Set<keyof Llamadas>([
  'shell/ir',
  'shell/tema',
  'shell/bcv',
  'shell/bloquear',
  'store/escrituraFallida',
  'bienvenida/empezar',
]);

export type Resultado<T> = { ok: T } | { error: { message: string } };

let modulo: ModuloNucleo | undefined;
let version = 0;
const oyentes = new Set<(v: number) => void>();

export async function iniciarNucleo(plataforma: Plataforma): Promise<void> {
  modulo = await crearNucleo();
  modulo.platform = plataforma;
}

export function send<K extends keyof Llamadas>(nombre: K, args: Llamadas[K][0]): Resultado<Llamadas[K][1]> {
  const r = JSON.parse(modulo!.send(nombre, JSON.stringify(args))) as Resultado<Llamadas[K][1]>;
  if (CAMBIAN.has(nombre)) {
    version++;
    oyentes.forEach((o) => o(version));
  }
  return r;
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
    return () => void oyentes.delete(setV);
  }, []);
  return v;
}
