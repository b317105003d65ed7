// The current screen, or the PIN card while a protected screen is locked.
// FIXME: each screen's own work replaces its title here.

import { CopiaDeSeguridad } from '../admin/CopiaDeSeguridad';
import { Ordenes } from '../ordenes/Ordenes';
import type { VistaShell } from '../core';

export function Pantalla({ vista }: { vista: VistaShell }) {
  if (vista.bloqueada)
    return (
      <section class="pantalla bloqueo" data-screen={vista.screen}>
        <div class="tarjeta tarjeta-pin">
          <h2>{vista.tituloBloqueo}</h2>
        </div>
      </section>
    );
  if (vista.screen === 'ordenes') return <Ordenes />;
  return (
    <section class="pantalla" data-screen={vista.screen}>
      <h1>{vista.titulo}</h1>
      {/* FIXME: the rest of the administration joins this section when it lands. */}
      {vista.screen === 'admin' && <CopiaDeSeguridad />}
    </section>
  );
}
