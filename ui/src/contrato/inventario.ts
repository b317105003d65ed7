// Core's views of parts inventory,
// as the page reads them.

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
