// The next start's first screen (app/portada): the shell as a start shows it and the
// home screen, holding from `desde` until just before `hasta` (ms since 1970).

import type { VistaInicio } from './caja';
import type { VistaShell } from './shell';

export interface Portada {
  desde: number;
  hasta: number;
  vista: VistaShell;
  inicio: VistaInicio;
}
