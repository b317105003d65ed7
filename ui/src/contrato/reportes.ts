// Core's views of monthly reports,
// as the page reads them.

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
  garantias: string | null; // the month's warranty claims beside its deliveries, when there are any
  tecnicos: string | null; // the month's deliveries by technician, when any order names one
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
