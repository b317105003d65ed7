// Modal messages. In the desktop program the host shows them as its own modal boxes.

export function alerta(mensaje: string): void {
  window.alert(mensaje);
}

export function preguntar(pregunta: string): boolean {
  return window.confirm(pregunta);
}
