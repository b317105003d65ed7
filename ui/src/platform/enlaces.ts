// Addresses outside the program (WhatsApp's click-to-chat). The desktop host
// hands a new window's address to the system's browser; the program's own
// window stays as it was.

export function abrirFuera(url: string): void {
  window.open(url, '_blank', 'noopener');
}
