// Files chosen by the user. Saving offers a download: the desktop host turns it
// into the system's save dialog with the proposed name.

export function guardarArchivo(nombre: string, texto: string, tipo: string): boolean {
  try {
    const url = URL.createObjectURL(new Blob([texto], { type: tipo }));
    const a = document.createElement('a');
    a.href = url;
    a.download = nombre;
    document.body.appendChild(a);
    a.click();
    a.remove();
    // Revoked late: the host reads the blob after the click has returned.
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    return true;
  } catch {
    return false;
  }
}
