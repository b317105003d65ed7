// The platform object core calls (core/wasm/bindings.cpp): the store backend and
// the effects core cannot do itself.

import { almacenCambio } from './almacen';
import { doBackup, scheduleBackup } from './backup';
import { alerta } from './dialogs';
import { localStorageBackend, type StorageBackend } from './storage';

export interface Plataforma extends StorageBackend {
  scheduleBackup(): void;
  doBackup(key: string, text: string): void;
  alerta(mensaje: string): void;
  ahora(): number;
  almacenCambio(): void;
}

export function crearPlataforma(): Plataforma {
  const store = localStorageBackend();
  return {
    read: store.read,
    write: store.write,
    remove: store.remove,
    keys: store.keys,
    scheduleBackup,
    doBackup: (key, text) => void doBackup(key, text),
    // Shown once the call into core that raised it has returned.
    alerta: (mensaje) => void setTimeout(() => alerta(mensaje), 0),
    ahora: () => Date.now(),
    almacenCambio,
  };
}
