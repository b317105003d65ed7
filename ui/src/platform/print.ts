// Printing: the receipt is drawn into the hidden print area and the system print
// dialog opens 80 ms later. A newer request within those 80 ms replaces the
// pending one, so one dialog opens, for the last receipt. Printed or cancelled,
// the area is emptied afterwards.

import { render, type VNode } from 'preact';
import { enHost } from './host';

const RETRASO_MS = 80;
let pendiente: ReturnType<typeof setTimeout> | undefined;
// Dialogs asked for and not yet finished: the desktop host queues a request made
// while it prints, and the area must still hold that receipt when its turn comes.
let enCurso = 0;

const area = (): HTMLElement => document.getElementById('print-area')!;

function vaciar(): void {
  enCurso = Math.max(0, enCurso - 1);
  if (enCurso === 0 && pendiente === undefined) render(null, area());
}

// `alImprimir` runs when the dialog opens for this receipt: a request replaced
// within the 80 ms never reached the printer and says nothing.
export function imprimir(recibo: VNode, alImprimir?: () => void): void {
  render(recibo, area());
  if (pendiente !== undefined) clearTimeout(pendiente);
  pendiente = setTimeout(() => {
    pendiente = undefined;
    enCurso++;
    alImprimir?.();
    window.print();
  }, RETRASO_MS);
}

// The desktop host prints after window.print() has returned and then sends
// "vora-impreso"; a browser prints inside window.print() and sends "afterprint".
export function escucharFinDeImpresion(): void {
  window.addEventListener(enHost() ? 'vora-impreso' : 'afterprint', vaciar);
}
