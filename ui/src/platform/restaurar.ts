// Restoring a backup and importing an export write the file's keys all or
// nothing. In the desktop program the host takes them as one batch and keeps it
// whole or refuses it whole; without a host they go into the engine's storage.

import { send } from '../core';
import { aplicarEntero } from './almacen';
import { conectarHost } from './host';

// Null once written, else the message to show.
export async function escribirRespaldo(texto: string, para: 'importar' | 'restaurar'): Promise<string | null> {
  if (!(await conectarHost())) {
    const r = send(para === 'importar' ? 'copias/importar' : 'copias/restaurar', { texto });
    return 'error' in r ? r.error.message : null;
  }
  const plan = send('copias/lote', { texto, para });
  if ('error' in plan) return plan.error.message;
  return (await aplicarEntero(plan.ok.lote)) ? null : plan.ok.siNoCabe;
}
