// The current screen, or the PIN card while a protected screen is locked.
// FIXME: each screen's own work replaces its title here.

import { AdminTaller } from '../admin/AdminTaller';
import { Clientes } from '../clientes/Clientes';
import { Repuestos } from '../inventario/Repuestos';
import { Balance } from '../caja/Balance';
import { Gastos } from '../caja/Gastos';
import { Inicio } from '../caja/Inicio';
import { Reportes } from '../reportes/Reportes';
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
  if (vista.screen === 'gastos') return <Gastos />;
  // A fresh screen on each entry: "Balance" opens on this month, "Cierre del día" on today.
  if (vista.screen === 'balance' || vista.screen === 'cierre')
    return <Balance key={vista.screen} pantalla={vista.screen} />;
  if (vista.screen === 'home') return <Inicio />;
  if (vista.screen === 'reportes') return <Reportes />;
  return (
    <section class="pantalla" data-screen={vista.screen}>
      <h1>{vista.titulo}</h1>
    </section>
  );
}
