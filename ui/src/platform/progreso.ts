// Work with files that takes a while (a backup of megabytes written or read): after
// half a second the shell shows what is going on, until it ends.

export const ESPERA_PROGRESO_MS = 500;

// What the owner reads for each slow command.
const ETIQUETAS: Record<string, string> = {
  backup_make: 'Guardando la copia…',
  backup_text: 'Preparando la copia…',
  export_save: 'Guardando el respaldo…',
  folder_write: 'Guardando la copia…',
  backup_restore: 'Restaurando la copia…',
  folder_restore: 'Restaurando la copia…',
  import_file: 'Leyendo el archivo…',
  import_apply: 'Restaurando los datos…',
  store_apply: 'Guardando los datos…',
};

let enCurso: { etiqueta: string; desde: number }[] = [];
const oyentes = new Set<(etiqueta: string | null) => void>();

const avisar = () => {
  const visible = enCurso.find((t) => performance.now() - t.desde >= ESPERA_PROGRESO_MS);
  oyentes.forEach((o) => o(visible?.etiqueta ?? null));
};

export function escucharProgreso(o: (etiqueta: string | null) => void): () => void {
  oyentes.add(o);
  return () => void oyentes.delete(o);
}

// Follows one call of a host command; the returned promise settles as the call does.
export function seguir<T>(comando: string, llamada: Promise<T>): Promise<T> {
  const etiqueta = ETIQUETAS[comando];
  if (!etiqueta) return llamada;
  const t = { etiqueta, desde: performance.now() };
  enCurso.push(t);
  const reloj = setTimeout(avisar, ESPERA_PROGRESO_MS);
  const fin = () => {
    clearTimeout(reloj);
    enCurso = enCurso.filter((x) => x !== t);
    avisar();
  };
  llamada.then(fin, fin);
  return llamada;
}
