// Core's views of work orders: the list, intake, detail and history,
// as the page reads them.

import type { LineaTasa } from './shell';

export interface Chip {
  key: string;
  label: string;
  n: number;
  color: string | null;
}

export interface FilaOrden {
  id: number;
  emoji: string;
  titulo: string;
  sub: string;
  tecnico: string | null; // who works on it, when named
  promesa: { texto: string; vencida: boolean } | null;
  estado: { label: string; color: string };
  total: string;
  debe: string | null;
  sinCargos: boolean;
}

export interface VistaLista {
  chips: Chip[];
  total: number;
  filas: FilaOrden[];
}

export interface FormIngreso {
  nombre: string;
  tel: string;
  doc: string; // cédula or RIF, optional
  tipo: string;
  marca: string;
  modelo: string;
  serial: string;
  km: string;
  clave: string;
  falla: string;
  estadoFisico: string; // marks of damage seen at intake, optional
  accesorios: string[]; // ticked in the type's checklist (VistaIngreso.accesorios)
  accesoriosOtro: string; // anything else that came with it
  promesa: string; // "YYYY-MM-DD" or empty
  foto: string; // data URL or empty
  fotos?: string[]; // several, in the order taken (up to six; foto then unused)
  fotosGrandes?: string[]; // the same, larger, at the same places
  firma?: string; // the customer's signature as drawn, after ordenes/firma/revisar
}

export interface DatosEquipo {
  tipo: string;
  marca: string;
  modelo: string;
  serial: string;
  clave: string;
}

export interface VistaIngreso {
  sugerencias: {
    i: number;
    titulo: string;
    linea: string;
    nombre: string;
    tel: string;
    doc: string;
    equipos: number;
  }[];
  equipos: { i: number; emoji: string; titulo: string; serial: string | null; elegido: boolean; datos: DatosEquipo }[];
  tipos: { key: string; label: string; emoji: string; activo: boolean }[];
  accesorios: string[]; // what usually comes with a device of the chosen type
  idLabel: string;
  km: boolean;
  clave: boolean;
  completo: boolean;
}

export interface PasoEstado {
  key: string;
  label: string;
  color: string;
  como: 'hecho' | 'actual' | 'pendiente';
  conector: string | null;
}

export interface VistaDetalle {
  id: number;
  titulo: string;
  sub: string;
  stepper: {
    pasos: PasoEstado[];
    label: string;
    color: string;
    paso: string;
    avanzar: { key: string; texto: string } | null;
  };
  tabPagos: string;
  resumen: {
    falla: string;
    km: string | null;
    clave: string | null;
    estadoFisico: string | null;
    recibidoCon: string | null; // "Cargador, SIM, estuche azul"

    promesa: string;
    vencida: boolean;
    // A delivered order's warranty: "En garantía hasta 3/2/2027" or "Garantía vencida el …".
    garantia: string | null;
    // A quote sent by WhatsApp and its answer.
    aprobacion: { linea: string; esperando: boolean } | null;
    reclamos: string | null; // "Garantía de T-0042" / "Reclamo de garantía: T-0057"
    reclamable: boolean; // delivered: a warranty claim can be opened from it
    fotos: string[];
    grandes: (string | null)[]; // each photo larger, for its large view, when it has one
    fotosLibres: number; // how many more it can take (six at most in all)
    // pedirIngreso: the shop has terms, so an intake not signed can be signed from here.
    firmas: { ingreso: string | null; entrega: string | null; entregada: boolean; pedirIngreso: boolean };
    vacio: boolean;
    mo: { desc: string; precio: string }[];
    rep: { texto: string; precio: string }[];
    moTotal: string;
    repTotal: string | null;
    ganancia: string | null;
    pagos: string[];
    notas: string;
  };
  mo: {
    lineas: { id: number; desc: string; precio: string }[];
    catalogo: number;
    buscador: boolean;
    tarifa: string;
    total: string;
  };
  rep: {
    lineas: { id: number; name: string; detalle: string; qty: string; total: string }[];
    inventario: { valor: string; texto: string; disponible: boolean }[];
    margenDef: string;
    total: string;
    ganancia: string | null;
    verCostos: boolean;
  };
  pagos: {
    filas: { ts: number; icon: string | null; color: string | null; linea: string; monto: string }[];
    resumen: string;
    saldo: string | null;
    tasa: LineaTasa;
  };
  total: string;
  bs: string;
  debe: string | null;
  sinCargos: boolean;
  notas: string;
  // Who works on it, from the shop's list; null while the shop keeps none and nobody is named.
  tecnico: { actual: string; opciones: string[] } | null;
}

export interface VistaHistorial {
  eventos: { fecha: string; texto: string }[];
  mas: number; // older events left out
  vacio: string | null; // the line shown when there is none
  verMas: { texto: string; cuantos: number } | null; // the button for the next older page
}
