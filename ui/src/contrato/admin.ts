// Core's views of the administration,
// as the page reads them.

import type { LineaTasa } from './shell';

export interface VistaAdmin {
  perfil: { nombre: string; rif: string; tel: string; dir: string; ig: string };
  condiciones: string; // "Condiciones del servicio" printed on the intake's paper; empty: none
  condicionesSugeridas: string; // a text to start from
  logo: string | null;
  rubros: { key: string; label: string; elegido: boolean }[];
  motor: { tarifaHora: string; margenRep: string; garantiaDias: string };
  ejemplo: string;
  trabajos: { i: number; name: string; precio: string }[];
  bcv: string;
  tasa: LineaTasa;
  tasas: { fecha: string; tasa: string }[]; // the last 400 days, newest first
  ocultarCostos: boolean;
  tecnicos: string[]; // the shop's technicians, to name one per order
  papel: { ancho: number; opciones: { ancho: number; label: string }[] };
}

// A removal from a delivered or paid order answers the question to ask first.
export type Pregunta = { pregunta: string };

export interface VistaCarpeta {
  forma: 'elegir' | 'clave' | 'activa';
  texto?: string;
  carpeta?: string;
  ultima?: string;
  aviso?: string | null;
}
