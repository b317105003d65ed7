// What core calls on the page (core/wasm/bindings.cpp): the store backend and the
// effects core cannot do itself. A type only, so that core's module and the
// platform's do not import each other.

import type { StorageBackend } from './storage';

export interface Plataforma extends StorageBackend {
  scheduleBackup(): void;
  doBackup(key: string, text: string): void;
  alerta(mensaje: string): void;
  ahora(): number;
  almacenCambio(): void;
}
