// The typed facade of core: the only file that touches the module. Every call goes
// through send(name, argsJson); calls that change state bump a version number that
// the shell re-renders on.

import { useEffect, useState } from 'preact/hooks';
import crearNucleo, { type ModuloNucleo } from '@nucleo';
import type { Plataforma } from './platform/plataforma';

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
  lleno: string | null;
  nav: EntradaNav[];
}

export interface Catalogos {
  PAY: { key: string; name: string; icon: string; color: string; referencia: boolean; enBs: boolean }[];
  ESTADOS: { key: string; label: string; color: string }[];
  FLUJO: string[];
  RUBROS: { key: string; label: string; emoji: string; tipos: string[]; def: string }[];
  TIPOS: { key: string; label: string; emoji: string; idLabel: string; km: boolean; clave: boolean }[];
  FZ: Record<'rojo' | 'amarillo' | 'verde', { color: string; txt: string }>;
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

export interface FilaCliente {
  clave: string;
  nombre: string;
  linea: string;
  debe: string | null;
}

export interface FichaCliente {
  clave: string;
  nombre: string;
  tel: string;
  doc: string;
  sub: string;
  facturado: string;
  saldo: string;
  debe: boolean;
  equipos: { emoji: string; titulo: string; linea: string }[];
  historial: {
    id: number;
    nro: string;
    estado: { label: string; color: string };
    linea: string;
    fecha: string;
    total: string;
    debe: string | null;
    sinCargos: boolean;
  }[];
}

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

// What the host told of a copy, and the restore list's groups and rows.
export interface DetalleCopia {
  bytes?: number;
  ordenes?: number;
  otraFrase?: boolean;
}
export interface FilaCopia {
  nombre: string;
  etiqueta: string;
  detalle: string;
  otraFrase: boolean;
}
export interface GrupoCopias {
  titulo: string;
  filas: FilaCopia[];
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
  resumen: import('./documentos').ResumenCierre;
  fecha: string; // "Hoy, 16/12/2026", "Diciembre 2026"
  desde: number; // the first moment of the period shown
  cerrado: boolean; // the day shown has a kept closing
  cierreHecho: string; // what the closing's button then says
  movido: string; // said once the screen has moved to this period by itself
}

// What a screen says of the rate in use: its day, and whether it is behind the day's.
export interface LineaTasa {
  texto: string;
  atrasada: boolean;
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

export interface GraficoReporte {
  nombre: string;
  ancho: number;
  alto: number;
  lineas: { x1: number; x2: number; y: number; etiqueta: string; xEtiqueta: number }[];
  barras: { x: number; y: number; w: number; h: number; color: string; opacidad: number; titulo: string }[];
  textos: { x: number; y: number; texto: string; clase: string }[];
  serie?: {
    linea: string;
    area: string;
    arriba: number;
    abajo: number;
    puntos: { x: number; y: number; zonaX: number; zonaW: number; titulo: string }[];
  };
}

export interface VistaMetas {
  fijos: string;
  campoMargen: string;
  usarReal: string | null;
  estado: 'sinMargen' | 'margenCero' | 'equilibrio';
  mensaje: string;
  equilibrio?: string;
  equilibrioBs?: string;
  cobertura?: number;
  cubierto?: boolean;
  meta: { mensual: string; diariaLabel: string; diaria: string } | null;
  sinMargenParaMeta: boolean;
  amarillo: number;
  verde: number;
  leyenda: string;
}

export interface VistaReportes {
  meses: number;
  tiles: { label: string; valor: string; cambio: { texto: string; sube: boolean } | null; linea: string }[];
  flujo: GraficoReporte;
  neta: GraficoReporte;
  diario: GraficoReporte;
  destino:
    | { forma: 'sinVentas' | 'perdida'; sub: string; mensaje: string }
    | {
        forma: 'reparto';
        sub: string;
        pctCosto: number;
        pctGastos: number;
        pctNeta: number;
        ventas: string;
        costo: string;
        gastos: string;
        netaLabel: string;
        neta: string;
      };
  metodos: { name: string; color: string; largo: number; monto: string; pct: string }[];
  top: { name: string; largo: number; opacidad: number; monto: string }[];
  salud: {
    margen: string;
    margenPositivo: boolean;
    gastosVsVentas: string;
    porCobrar: string;
    mesesPositivos: number;
    reserva: string;
  };
  metas: VistaMetas;
}

export interface FormRepuesto {
  nombre: string;
  costo: string;
  stock: string;
  margen: string;
}

export interface VistaInventario {
  sub: string;
  margenPlaceholder: string;
  preguntaQuitar: string;
  aviso: { texto: string; rojo: boolean } | null;
  chip: { texto: string; color: string; fondo: string } | null;
  items: {
    id: number;
    nombre: string;
    costo: string;
    vende: string;
    bs: string;
    badge: { texto: string; color: string };
    datos: FormRepuesto;
  }[];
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
  promesa: string; // "YYYY-MM-DD" or empty
  foto: string; // data URL or empty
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
    promesa: string;
    vencida: boolean;
    fotos: string[];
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
}

export interface EtiquetaOrden {
  nro: string;
  cliente: string;
  tel: string | null;
  equipo: string;
  codigo: string | null;
  recibido: string;
  promesa: string | null;
  fechas: string;
  qr: string;
}

export interface Recibo {
  qr: string | null;
  qrPie: string | null;
  nombre: string;
  logo: string | null;
  rif: string | null;
  dir: string | null;
  contacto: string | null;
  titulo: string;
  pie: string;
  bloques: {
    regla: 'ninguna' | 'guiones' | 'solida';
    arriba: number;
    abajo: number;
    tam: number;
    cabeza: string | null;
    filas: { label: string; valor: string | null; negrita: boolean; grande: boolean }[];
  }[];
}

type SinArgs = Record<string, never>;
// Idle work in slices: how many milliseconds of idle time this slice may take.
type Trozo = { ms?: number };

export interface VistaAdmin {
  perfil: { nombre: string; rif: string; tel: string; dir: string; ig: string };
  logo: string | null;
  rubros: { key: string; label: string; elegido: boolean }[];
  motor: { tarifaHora: string; margenRep: string; garantiaDias: string };
  ejemplo: string;
  trabajos: { i: number; name: string; precio: string }[];
  bcv: string;
  tasa: LineaTasa;
  tasas: { fecha: string; tasa: string }[]; // the last 400 days, newest first
  ocultarCostos: boolean;
  papel: { ancho: number; opciones: { ancho: number; label: string }[] };
}

export interface VistaHistorial {
  eventos: { fecha: string; texto: string }[];
  mas: number; // older events left out
  vacio: string | null; // the line shown when there is none
  verMas: { texto: string; cuantos: number } | null; // the button for the next older page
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

type EntradaPin =
  | { resultado: 'bien'; rehacer?: boolean; iteraciones: number }
  | { resultado: 'mal' | 'crear' }
  | { resultado: 'derivar'; sal: string; iteraciones: number };

// Every handler of core: [arguments, result].
export interface Llamadas {
  'shell/vista': [Record<string, never>, VistaShell];
  'shell/ir': [{ id: string }, VistaShell];
  'shell/tema': [Record<string, never>, VistaShell];
  'shell/bcv': [{ valor: number }, VistaShell];
  'shell/bloquear': [Record<string, never>, VistaShell];
  'store/reintentar': [Record<string, never>, null];
  'store/copiaDeRechazo': [{ hecha: boolean }, null];
  'store/preparar': [Trozo, boolean];
  'ordenes/ingreso/preparar': [Trozo, boolean];
  'ordenes/lista/preparar': [Trozo, boolean];
  'ordenes/busqueda/preparar': [Trozo, boolean];
  'dominio/catalogos': [Record<string, never>, Catalogos];
  'dinero/fmt': [{ valores: unknown[] }, string[]];
  'dinero/leerMonto': [{ textos: string[] }, number[]];
  'dinero/aviso': [{ texto: string; conComa: boolean; moneda: string }, string | null];
  'bienvenida/vista': [Partial<FormBienvenida>, VistaBienvenida];
  'bienvenida/empezar': [FormBienvenida, { recargar: boolean }];
  'copias/podar': [{ lista: string[]; nueva?: string }, string[]];
  'copias/listar': [{ lista: string[]; detalles?: Record<string, DetalleCopia> }, GrupoCopias[]];
  'copias/restaurar': [{ texto: string }, null];
  'copias/exportar': [Record<string, never>, Archivo];
  'copias/momento': [Record<string, never>, { nombre: string; ts: string }];
  'copias/preguntaCopia': [{ nombre: string }, string];
  'copias/pregunta': [{ texto: string }, string | null];
  'copias/preguntaDe': [{ ordenes: number; ms: number | null }, string];
  'copias/exportacion': [Record<string, never>, { nombre: string; fecha: string }];
  'copias/importar': [{ texto: string }, null];
  'copias/lote': [{ texto: string; para: 'importar' | 'restaurar' }, { lote: string; siNoCabe: string }];
  'ordenes/lista': [{ filtro: string; query: string; desde?: number; cuantos?: number }, VistaLista];
  'ordenes/ingreso/abrir': [SinArgs, { tipo: string }];
  'ordenes/ingreso/vista': [
    { nombre: string; tipo: string; marca: string; modelo: string; falla: string; cliente: number; equipo: number },
    VistaIngreso,
  ];
  'ordenes/crear': [FormIngreso & { telConfirmado?: boolean }, { pregunta: string } | { id: number }];
  'ordenes/detalle': [{ id: number }, VistaDetalle | null];
  'ordenes/estado': [{ id: number; estado: string; confirmado?: boolean }, null | Pregunta];
  'ordenes/promesa': [{ id: number; fecha: string }, boolean];
  'ordenes/notas': [{ id: number; texto: string }, null];
  'ordenes/historial': [{ id: number; cuantos: number }, VistaHistorial | null];
  'ordenes/anotar': [{ id: number; que: 'whatsapp' | 'recibo' | 'entrega' | 'etiqueta' }, boolean];
  'ordenes/mo/trabajos': [
    { buscar: string },
    { trabajos: { i: number; name: string; precio: string }[]; ninguno: string | null },
  ];
  'ordenes/mo/catalogo': [{ id: number; i: number }, boolean];
  'ordenes/mo/personalizado': [{ id: number; desc: string; modo: string; horas: string; precio: string }, boolean];
  'ordenes/mo/quitar': [{ id: number; linea: number; confirmado?: boolean }, null | Pregunta];
  'ordenes/mo/vistaHoras': [{ horas: string }, string | null];
  'ordenes/rep/inventario': [{ id: number; elegido: string }, boolean];
  'ordenes/rep/manual': [{ id: number; nombre: string; costo: string; margen: string }, boolean];
  'ordenes/rep/vistaManual': [
    { nombre: string; costo: string; margen: string },
    { precio: string; resto: string } | null,
  ];
  'ordenes/rep/cantidad': [{ id: number; linea: number; d: number; confirmado?: boolean }, boolean | Pregunta];
  'ordenes/rep/quitar': [{ id: number; linea: number; confirmado?: boolean }, boolean | Pregunta];
  'ordenes/abonar': [
    { id: number; monto: string; enBs: boolean; metodo: string; ref?: string; confirmado?: boolean },
    { registrado: boolean; pregunta: string | null },
  ];
  'ordenes/abono/quitar': [{ id: number; ts: number; confirmado?: boolean }, null | Pregunta];
  'ordenes/abonos/pista': [{ monto: string }, string | null];
  'documentos/whatsapp': [{ id: number }, { texto: string; url: string }];
  'documentos/whatsappTel': [{ tel: string; texto: string }, string];
  'documentos/reciboOrden': [{ id: number }, Recibo];
  'documentos/reciboEntrega': [{ id: number }, Recibo];
  'documentos/reciboCierre': [
    import('./documentos').ResumenCierre | ({ periodo: 'hoy' | 'mes'; desde?: number } & Partial<Contado>),
    Recibo,
  ];
  'pin/forma': [SinArgs, 'crear' | 'entrar'];
  'pin/digitos': [{ texto: string }, string];
  'pin/validar': [
    { nuevo: string; repetido: string; forma: 'crear' | 'cambiar' },
    { mensaje: string; iteraciones?: undefined } | { mensaje: null; iteraciones: number },
  ];
  'pin/guardar': [{ sal: string; hash: string; desbloquear?: boolean }, null];
  'pin/entrar': [{ pin: string }, EntradaPin];
  'pin/comprobar': [{ hash: string }, { resultado: 'bien' | 'mal' }];
  'admin/vista': [SinArgs, VistaAdmin];
  'clientes/lista': [{ busqueda: string; desde: number; cuantos: number }, { total: number; filas: FilaCliente[] }];
  'clientes/ficha': [{ clave: string }, FichaCliente | null];
  'clientes/candidatos': [{ clave: string; busqueda: string }, { clave: string; texto: string; pregunta: string }[]];
  'clientes/editar': [
    { clave: string; nombre: string; tel: string; doc?: string; confirmado?: boolean },
    { alerta: string } | { pregunta: string } | { clave: string },
  ];
  'clientes/fusionar': [{ clave: string; otra: string }, boolean];
  'gastos/abrir': [SinArgs, null];
  'gastos/vista': [{ fijoDesc: string; fijoMonto: string; desc: string; monto: string }, VistaGastos];
  'gastos/agregar': [{ desc: string; monto: string; metodo: string }, boolean];
  'gastos/quitar': [{ id: number; confirmado?: boolean }, boolean | Pregunta];
  'gastos/recuperar': [{ id: number }, boolean];
  'gastos/fijo/agregar': [{ desc: string; monto: string }, boolean];
  'gastos/fijo/quitar': [{ id: number }, boolean];
  'gastos/fijo/registrar': [{ id: number }, boolean];
  'gastos/fijo/registrarTodos': [SinArgs, boolean];
  'balance/abrir': [{ desde?: number }, boolean];
  'balance/vista': [{ periodo: 'hoy' | 'mes'; desde?: number }, VistaBalance];
  'balance/desde': [{ periodo: 'hoy' | 'mes' }, number];
  'balance/cierres': [Record<string, never>, { i: number; fecha: string; linea: string; negativa: boolean }[]];
  'documentos/reciboCierreGuardado': [{ i: number }, Recibo];
  'documentos/etiqueta': [{ id: number }, EtiquetaOrden];
  'documentos/papel': [SinArgs, { ancho: number; util: number }];
  'clientes/avisoRif': [{ texto: string }, string | null];
  'ordenes/buscar/enter': [{ query: string; filtro: string }, { abrir: number } | { aviso: string } | null];
  'balance/arqueo': [Contado & { desde?: number }, VistaArqueo];
  'balance/contado': [{ desde?: number }, { usd: string; bs: string }];
  'balance/cierre': [Contado & { desde?: number }, null];
  'inicio/vista': [{ cuantas: number }, VistaInicio];
  'reportes/abrir': [SinArgs, null];
  'reportes/vista': [{ meses: 6 | 12; meta: string }, VistaReportes];
  'reportes/csv': [{ meses: 6 | 12 }, { nombre: string; texto: string }];
  'reportes/margen': [{ texto: string }, null];
  'reportes/umbral': [{ campo: 'amarillo' | 'verde'; texto: string }, null];
  'inventario/abrir': [SinArgs, null];
  'inventario/vista': [FormRepuesto, VistaInventario];
  'inventario/agregar': [FormRepuesto, boolean];
  'inventario/stock': [{ id: number; d: 1 | -1 }, boolean];
  'inventario/quitar': [{ id: number }, boolean];
  'inventario/editar': [FormRepuesto & { id: number }, boolean];
  'inventario/ajustar': [{ id: number; cantidad: string }, boolean];
  'admin/ocultarCostos': [{ valor: boolean }, boolean];
  'admin/anchoPapel': [{ ancho: number }, boolean];
  'admin/perfil': [{ campo: string; valor: string }, null];
  'admin/rubro': [{ key: string }, boolean];
  'admin/motor': [{ campo: string; texto: string }, string];
  'admin/trabajo/precio': [{ i: number; texto: string }, string | null];
  'admin/trabajo/quitar': [{ i: number }, boolean];
  'admin/trabajo/agregar': [{ name: string; precio: string }, boolean];
  'admin/tasa/estado': [{ texto: string; recienGuardada: boolean }, 'guardada' | 'guardar' | 'sinCambios'];
  'admin/tasa/guardar': [{ texto: string }, { guardada: boolean; texto: string }];
  'admin/reiniciar': [SinArgs, null];
  'carpeta/frase': [{ frase: string; repetida: string }, string | null];
  'carpeta/vista': [
    { carpeta: string | null; clave: boolean; disponible: boolean; existe?: boolean; ultima: number | null },
    VistaCarpeta,
  ];
  'carpeta/linea': [{ estado: string; carpeta: string }, string | null];
  'carpeta/nombre': [SinArgs, string];
  'carpeta/sobre': [{ texto: string }, SobreLeido | null];
}

// A folder copy's envelope as core reads it (salt, iv and data in base64).
export interface SobreLeido {
  iteraciones: number;
  sal: string;
  iv: string;
  datos: string;
  gzip?: boolean;
}

export interface Archivo {
  nombre: string;
  texto: string;
}

// `cambia`: the call may have changed what the screens show (declared in core, where
// the call is registered).
export type Resultado<T> = ({ ok: T } | { error: { message: string } }) & { cambia?: true };

let modulo: ModuloNucleo | undefined;
let version = 0;
const oyentes = new Set<(v: number) => void>();

// The desktop host's store, loaded whole while the module compiles: its dump as
// bytes, or its values one by one; null keeps the data in localStorage.
export type CargaAlmacen = { volcado: Uint8Array } | { valores: Record<string, string> } | null;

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
    // Straight into core's memory: one copy of the bytes, no text conversion.
    const b = carga.volcado;
    const dir = modulo._malloc(b.length);
    modulo.HEAPU8.set(b, dir);
    if (!modulo.cargarVolcado(dir, b.length)) throw new Error('el almacén llegó incompleto');
  } else {
    for (const [k, v] of Object.entries(carga.valores)) modulo.cargarValor(k, v);
  }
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
  const texto = modulo!.send(nombre, JSON.stringify(args));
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
  'store/preparar',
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
