// The platform object core calls (core/wasm/bindings.cpp): the store backend and
// the effects core cannot do itself.

import { send } from '../core';
import { almacenCambio } from './almacen';
import { doBackup, scheduleBackup } from './backup';
import { alerta } from './dialogs';
import type { Plataforma } from './plataforma';
import { localStorageBackend } from './storage';

export type { Plataforma };

export function crearPlataforma(): Plataforma {
  const store = localStorageBackend();
  return {
    read: store.read,
    write: store.write,
    remove: store.remove,
    keys: store.keys,
    scheduleBackup,
    // A refused write: the backup that holds it, and whether it was written after all.
    doBackup: (key, text) => void doBackup(key, text).then((hecha) => send('app/store/copiaDeRechazo', { hecha })),
    // Shown once the call into core that raised it has returned.
    alerta: (mensaje) => void setTimeout(() => alerta(mensaje), 0),
    ahora: () => Date.now(),
    almacenCambio,
  };
}
