// The first-run place: fills the window while the business line is empty.
// FIXME: the welcome form lives here once the first-run work lands.

import { send, type VistaShell } from '../core';

export function PrimerUso({ vista }: { vista: VistaShell }) {
  return (
    <div class="primer-uso" data-screen="bienvenida">
      <div class="tarjeta">
        <h1>VORA Dozezu</h1>
        <button class="nav-item tema" onClick={() => send('shell/tema', {})}>
          {vista.temaBoton.label}
        </button>
      </div>
    </div>
  );
}
