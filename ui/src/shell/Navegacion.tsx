import { send, type VistaShell } from '../core';
import { Icon } from './Icon';

export function Navegacion({ vista, go }: { vista: VistaShell; go: (id: string) => void }) {
  return (
    <nav class="nav">
      {vista.nav.map((e) => (
        <button
          key={e.id}
          class={e.id === vista.screen ? 'nav-item actual' : 'nav-item'}
          aria-current={e.id === vista.screen ? 'page' : undefined}
          data-nav={e.id}
          onClick={() => go(e.id)}
        >
          <span class="nav-icono">
            <Icon name={e.icon} size={16} />
          </span>
          <span class="nav-label">{e.label}</span>
          {e.candado && (
            <span class="nav-candado" aria-label="bloqueado">
              <Icon name="lock" size={12} />
            </span>
          )}
        </button>
      ))}
      <button class="nav-item tema" onClick={() => send('app/tema', {})}>
        <span class="nav-icono">
          <Icon name={vista.temaBoton.icon} size={16} />
        </span>
        <span class="nav-label">{vista.temaBoton.label}</span>
      </button>
    </nav>
  );
}
