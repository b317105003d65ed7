// Every call of core: [its arguments, its answer]. Checked against core's live answers
// by scripts/contrato.mjs.

import type { Pregunta, VistaAdmin, VistaCarpeta } from './admin';
import type { Contado, ResumenCierre, VistaArqueo, VistaBalance, VistaGastos, VistaInicio } from './caja';
import type { FichaCliente, FilaCliente } from './clientes';
import type { Archivo, DetalleCopia, GrupoCopias, SobreLeido } from './copias';
import type { EtiquetaOrden, Recibo } from './documentos';
import type { FormRepuesto, VistaInventario } from './inventario';
import type { FormIngreso, VistaDetalle, VistaHistorial, VistaIngreso, VistaLista } from './ordenes';
import type { VistaReportes } from './reportes';
import type { Portada } from './portada';
import type { Catalogos, FormBienvenida, VistaBienvenida, VistaShell } from './shell';

export type SinArgs = Record<string, never>;

// What the host hands over of another PC's changes (the orders as JSON objects):
// orders to take as they are, or to merge with this PC's own from their base.
export type DelServidor = {
  ordenes?: unknown[];
  fusionar?: { base?: unknown; suyo: unknown }[];
  claves?: { clave: string; base: string; suyo: string }[];
  clave?: string;
  texto?: string;
};

// The ink of a signature in the pad's units (600 wide): strokes' length and their box.
export type Trazo = { largo: number; ancho: number; alto: number };

// Idle work in slices: how many milliseconds of idle time this slice may take.
export type Trozo = { ms?: number };

export type EntradaPin =
  | { resultado: 'bien'; rehacer?: boolean; iteraciones: number }
  | { resultado: 'mal' | 'crear' }
  | { resultado: 'derivar'; sal: string; iteraciones: number };

// Every handler of core: [arguments, result].
export interface Llamadas {
  'app/vista': [Record<string, never>, VistaShell];
  'app/portada': [{ cuantas: number }, Portada];
  'app/ir': [{ id: string }, VistaShell];
  'app/tema': [Record<string, never>, VistaShell];
  'app/bcv': [{ valor: number }, VistaShell];
  'app/bloquear': [Record<string, never>, VistaShell];
  'app/store/reintentar': [Record<string, never>, null];
  'app/store/copiaDeRechazo': [{ hecha: boolean }, null];
  // Another PC's changes from the shop's server: orders in place, or a key whole.
  'app/store/recibir': [
    DelServidor,
    { recargar: boolean; choques: { orden: number; clave: string; ruta: string; mio: string; suyo: string }[] },
  ];
  'app/store/elegir': [{ orden: number; clave: string; ruta: string; valor: string; otro: string }, boolean];
  'ordenes/numeroMayor': [Record<string, never>, number];
  'app/store/preparar': [Trozo, boolean];
  'ordenes/ingreso/preparar': [Trozo, boolean];
  'ordenes/lista/preparar': [Trozo, boolean];
  'ordenes/busqueda/preparar': [Trozo, boolean];
  'domain/catalogos': [Record<string, never>, Catalogos];
  'domain/dinero/fmt': [{ valores: unknown[] }, string[]];
  'domain/dinero/leerMonto': [{ textos: string[] }, number[]];
  'domain/dinero/aviso': [{ texto: string; conComa: boolean; moneda: string }, string | null];
  'app/bienvenida/vista': [Partial<FormBienvenida>, VistaBienvenida];
  'app/bienvenida/empezar': [FormBienvenida, { recargar: boolean }];
  'store/copias/podar': [{ lista: string[]; nueva?: string }, string[]];
  'store/copias/listar': [{ lista: string[]; detalles?: Record<string, DetalleCopia> }, GrupoCopias[]];
  'store/copias/restaurar': [{ texto: string }, null];
  'store/copias/exportar': [Record<string, never>, Archivo];
  'store/copias/momento': [Record<string, never>, { nombre: string; ts: string }];
  'store/copias/preguntaCopia': [{ nombre: string }, string];
  'store/copias/pregunta': [{ texto: string }, string | null];
  'store/copias/preguntaDe': [{ ordenes: number; ms: number | null }, string];
  'store/copias/exportacion': [Record<string, never>, { nombre: string; fecha: string }];
  'store/copias/importar': [{ texto: string }, null];
  'store/copias/lote': [{ texto: string; para: 'importar' | 'restaurar' }, { lote: string; siNoCabe: string }];
  'ordenes/lista': [{ filtro: string; query: string; desde?: number; cuantos?: number }, VistaLista];
  'ordenes/ingreso/abrir': [SinArgs, { tipo: string; maxFotos: number }];
  'ordenes/ingreso/vista': [
    { nombre: string; tipo: string; marca: string; modelo: string; falla: string; cliente: number; equipo: number },
    VistaIngreso,
  ];
  'ordenes/crear': [
    FormIngreso & { telConfirmado?: boolean; nroServidor?: number },
    { pregunta: string } | { id: number },
  ];
  'ordenes/detalle': [{ id: number }, VistaDetalle | null];
  'ordenes/estado': [{ id: number; estado: string; confirmado?: boolean }, null | Pregunta];
  'ordenes/promesa': [{ id: number; fecha: string }, boolean];
  'ordenes/notas': [{ id: number; texto: string }, null];
  'ordenes/historial': [{ id: number; cuantos: number }, VistaHistorial | null];
  'ordenes/anotar': [{ id: number; que: 'whatsapp' | 'recibo' | 'entrega' | 'etiqueta' }, boolean];
  'ordenes/aprobacion': [{ id: number; aprobo: boolean }, boolean];
  'ordenes/tecnico': [{ id: number; nombre: string }, boolean];
  'ordenes/fotos/agregar': [{ id: number; foto: string; grande?: string }, boolean];
  'ordenes/fotos/quitar': [{ id: number; indice: number }, boolean];
  'ordenes/firma/revisar': [Trazo & { bytes: number }, { problema: string | null }];
  'ordenes/firmar': [
    Trazo & { id: number; momento: 'ingreso' | 'entrega'; firma: string },
    { problema: string; firmado?: undefined } | { problema: null; firmado: boolean },
  ];
  'ordenes/garantia/reclamo': [{ id: number; confirmado?: boolean }, { pregunta: string } | { abrir: number }];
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
  'documentos/reciboCierre': [ResumenCierre | ({ periodo: 'hoy' | 'mes'; desde?: number } & Partial<Contado>), Recibo];
  'admin/pin/forma': [SinArgs, 'crear' | 'entrar'];
  'admin/pin/digitos': [{ texto: string }, string];
  'admin/pin/validar': [
    { nuevo: string; repetido: string; forma: 'crear' | 'cambiar' },
    { mensaje: string; iteraciones?: undefined } | { mensaje: null; iteraciones: number },
  ];
  'admin/pin/guardar': [{ sal: string; hash: string; desbloquear?: boolean }, null];
  'admin/pin/entrar': [{ pin: string }, EntradaPin];
  'admin/pin/comprobar': [{ hash: string }, { resultado: 'bien' | 'mal' }];
  'admin/vista': [SinArgs, VistaAdmin];
  'clientes/lista': [{ busqueda: string; desde: number; cuantos: number }, { total: number; filas: FilaCliente[] }];
  'clientes/ficha': [{ clave: string }, FichaCliente | null];
  'clientes/candidatos': [{ clave: string; busqueda: string }, { clave: string; texto: string; pregunta: string }[]];
  'clientes/editar': [
    { clave: string; nombre: string; tel: string; doc?: string; confirmado?: boolean },
    { alerta: string } | { pregunta: string } | { clave: string },
  ];
  'clientes/fusionar': [{ clave: string; otra: string }, boolean];
  'caja/gastos/abrir': [SinArgs, null];
  'caja/gastos/vista': [{ fijoDesc: string; fijoMonto: string; desc: string; monto: string }, VistaGastos];
  'caja/gastos/agregar': [{ desc: string; monto: string; metodo: string }, boolean];
  'caja/gastos/quitar': [{ id: number; confirmado?: boolean }, boolean | Pregunta];
  'caja/gastos/recuperar': [{ id: number }, boolean];
  'caja/gastos/fijo/agregar': [{ desc: string; monto: string }, boolean];
  'caja/gastos/fijo/quitar': [{ id: number }, boolean];
  'caja/gastos/fijo/registrar': [{ id: number }, boolean];
  'caja/gastos/fijo/registrarTodos': [SinArgs, boolean];
  'caja/balance/abrir': [{ desde?: number }, boolean];
  'caja/balance/vista': [{ periodo: 'hoy' | 'mes'; desde?: number }, VistaBalance];
  'caja/balance/desde': [{ periodo: 'hoy' | 'mes' }, number];
  'caja/balance/cierres': [Record<string, never>, { i: number; fecha: string; linea: string; negativa: boolean }[]];
  'documentos/reciboCierreGuardado': [{ i: number }, Recibo];
  'documentos/etiqueta': [{ id: number }, EtiquetaOrden];
  'documentos/papel': [SinArgs, { ancho: number; util: number }];
  'clientes/avisoRif': [{ texto: string }, string | null];
  'ordenes/buscar/enter': [{ query: string; filtro: string }, { abrir: number } | { aviso: string } | null];
  'caja/balance/arqueo': [Contado & { desde?: number }, VistaArqueo];
  'caja/balance/contado': [{ desde?: number }, { usd: string; bs: string }];
  'caja/balance/cierre': [Contado & { desde?: number }, null];
  'caja/inicio/vista': [{ cuantas: number }, VistaInicio];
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
  'admin/tecnicos/agregar': [{ nombre: string }, boolean];
  'admin/tecnicos/quitar': [{ i: number }, boolean];
  'admin/trabajo/quitar': [{ i: number }, boolean];
  'admin/trabajo/agregar': [{ name: string; precio: string }, boolean];
  'admin/tasa/estado': [{ texto: string; recienGuardada: boolean }, 'guardada' | 'guardar' | 'sinCambios'];
  'admin/tasa/guardar': [{ texto: string }, { guardada: boolean; texto: string }];
  'admin/reiniciar': [SinArgs, null];
  'admin/carpeta/frase': [{ frase: string; repetida: string }, string | null];
  'admin/carpeta/vista': [
    { carpeta: string | null; clave: boolean; disponible: boolean; existe?: boolean; ultima: number | null },
    VistaCarpeta,
  ];
  'admin/carpeta/linea': [{ estado: string; carpeta: string }, string | null];
  'admin/carpeta/nombre': [SinArgs, string];
  'admin/carpeta/sobre': [{ texto: string }, SobreLeido | null];
}
