// Core's views of backups and the folder copy,
// as the page reads them.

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
