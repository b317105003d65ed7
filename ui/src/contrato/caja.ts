// Core's views of home, expenses, the balance and the daily count,
// as the page reads them.

import type { LineaTasa } from './shell';

export interface VistaGastos {
  fijos: {
    total: string | null;
    filas: { id: number; desc: string; linea: string; registrado: boolean }[];
    pendientes: string | null;
    todos: boolean;
    puedeAgregar: boolean;
  };
  puedeAgregar: boolean;
  totalMes: string;
  mes: FilaGasto[];
  // Removed today, each recoverable until the day ends.
  borrados: FilaGasto[];
}

export interface FilaGasto {
  id: number;
  icono: string | null;
  emoji: string | null;
  desc: string;
  linea: string;
  monto: string;
}

// The drawer as the owner typed it in, each side as text ("" when not counted).
export interface Contado {
  contadoUsd: string;
  contadoBs: string;
}

// Counted against expected: the text ("faltan $3.00") and whether it is short (-1),
// even (0) or over (1).
export interface DiferenciaCaja {
  texto: string;
  signo: -1 | 0 | 1;
}

export interface VistaArqueo {
  metodos: { name: string; recibido: string; gastos: string | null }[];
  esperado: string;
  difUsd: DiferenciaCaja | null;
  difBs: DiferenciaCaja | null;
}

export interface VistaBalance {
  titulo: string;
  mo: string;
  rep: string;
  costoRep: string;
  gananciaRep: string;
  gastos: string;
  neta: string;
  netaNegativa: boolean;
  pctMO: number;
  pctRep: number;
  leyendaMO: string;
  leyendaRep: string;
  cobrado: string;
  porMetodo: { name: string; monto: string }[];
  pendiente: string;
  enCurso: number;
  resumen: ResumenCierre;
  fecha: string; // "Hoy, 16/12/2026", "Diciembre 2026"
  desde: number; // the first moment of the period shown
  cerrado: boolean; // the day shown has a kept closing
  cierreHecho: string; // what the closing's button then says
  movido: string; // said once the screen has moved to this period by itself
}

export interface VistaInicio {
  saludo: string;
  sub: string;
  tasa: LineaTasa;
  guia: boolean;
  activas: number;
  lineaActivas: string;
  porCobrar: string;
  porCobrarBs: string;
  cobradoHoy: string;
  cobradoHoyBs: string;
  vencidas: string | null;
  proximas: { id: number; nro: string; cliente: string; linea: string; tel: boolean }[];
  vencidasOrdenes: { id: number; nro: string }[];
  // The button to the order list with every overdue one, when the box names only some.
  vencidasMas: string | null;
  totalListas: number;
  listas: { id: number; emoji: string; titulo: string; linea: string }[];
}

// The figures of a closing, as core gives them for its paper.
export interface ResumenCierre {
  periodo: string;
  entregas: number;
  totMO: number;
  totRep: number;
  costoRep: number;
  gastos: number;
  neta: number;
  porMetodo: { name: string; monto: number }[];
  cobrado: number;
}
