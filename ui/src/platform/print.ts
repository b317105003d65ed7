// Printing: the receipt is drawn into the hidden print area and the system print
// dialog opens 80 ms later. A newer request within those 80 ms replaces the
// pending one, so one dialog opens, for the last receipt. Printed or cancelled,
// the area is emptied afterwards.

import { render, type VNode } from 'preact';
import { enHost } from './host';

const RETRASO_MS = 80;
let pendiente: ReturnType<typeof setTimeout> | undefined;

const area = (): HTMLElement => document.getElementById('print-area')!;

function vaciar(): void {
  render(null, area());
}

export function imprimir(recibo: VNode): void {
  render(recibo, area());
  if (pendiente !== undefined) clearTimeout(pendiente);
  pendiente = setTimeout(() => {
    pendiente = undefined;
    window.print();
  }, RETRASO_MS);
}

// The desktop host prints after window.print() has returned and then sends
// "vora-impreso"; a browser prints inside window.print() and sends "afterprint".
export function escucharFinDeImpresion(): void {
  window.addEventListener(enHost() ? 'vora-impreso' : 'afterprint', vaciar);
}
