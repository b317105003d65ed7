// The current screen, or the PIN card while a protected screen is locked.
// FIXME: each screen's own work replaces its title here.

import { AdminTaller } from '../admin/AdminTaller';
import { Clientes } from '../clientes/Clientes';
import { Repuestos } from '../inventario/Repuestos';
import { Ordenes } from '../ordenes/Ordenes';
import type { VistaShell } from '../core';
import { PinCard } from './PinCard';

export function Pantalla({ vista }: { vista: VistaShell }) {
  if (vista.bloqueada)
    return (
      // Keyed by screen: what was typed on one card is gone on the next.
      <section class="pantalla bloqueo" data-screen={vista.screen} key={'pin-' + vista.screen}>
        <PinCard titulo={vista.tituloBloqueo} />
      </section>
    );
  if (vista.screen === 'ordenes') return <Ordenes />;
  if (vista.screen === 'admin') return <AdminTaller />;
  if (vista.screen === 'clientes') return <Clientes />;
  if (vista.screen === 'repuestos') return <Repuestos />;
  return (
    <section class="pantalla" data-screen={vista.screen}>
      <h1>{vista.titulo}</h1>
    </section>
  );
}
