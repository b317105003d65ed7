// Core's views of the shell: screens, navigation, the first-run setup, the rate's line,
// as the page reads them.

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

// What a screen says of the rate in use: its day, and whether it is behind the day's.
export interface LineaTasa {
  texto: string;
  atrasada: boolean;
}
