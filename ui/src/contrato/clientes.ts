// Core's views of customers,
// as the page reads them.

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
