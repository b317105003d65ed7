// Opening an order from another screen (a row of the home screen, a customer's
// history): the orders screen takes it when it opens and shows its detail.

import { send } from '../core';

let pendiente: number | null = null;

export function abrirOrden(id: number): void {
  pendiente = id;
  send('app/ir', { id: 'ordenes' });
}

// The order asked for, once.
export function tomarOrdenPedida(): number | null {
  const id = pendiente;
  pendiente = null;
  return id;
}

let listaPedida: string | null = null;

// The order list with one of core's lists on screen (the overdue ones, from the home screen).
export function abrirLista(filtro: string): void {
  listaPedida = filtro;
  send('app/ir', { id: 'ordenes' });
}

export function tomarListaPedida(): string | null {
  const f = listaPedida;
  listaPedida = null;
  return f;
}
