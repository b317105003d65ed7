// Core's views of papers: receipts and tags,
// as the page reads them.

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
  // Signed on screen: above the customer's name; `linea` in its place when the image is lost.
  firma: { imagen: string; nombre: string; linea: string } | null;
}
