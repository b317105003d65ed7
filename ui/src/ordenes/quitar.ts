// Removing a line, a unit or a payment, or moving a delivered order back: core answers
// with a question first when the order was delivered or is paid, and the change goes
// ahead only on a yes.

import { send, type Llamadas } from '../core';
import { preguntar } from '../platform/dialogs';

type Quitar =
  | 'ordenes/mo/quitar'
  | 'ordenes/rep/quitar'
  | 'ordenes/abono/quitar'
  | 'ordenes/rep/cantidad'
  | 'ordenes/estado';

export function quitar<K extends Quitar>(nombre: K, args: Llamadas[K][0]): void {
  const r = send(nombre, args);
  if (!('ok' in r) || r.ok === null || typeof r.ok !== 'object') return;
  if (preguntar(r.ok.pregunta)) send(nombre, { ...args, confirmado: true });
}
