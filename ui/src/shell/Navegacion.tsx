import { send, type VistaShell } from '../core';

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
          <span class="nav-icono" data-icon={e.icon} aria-hidden="true" />
          <span class="nav-label">{e.label}</span>
          {e.candado && (
            <span class="nav-candado" aria-label="bloqueado">
              🔒
            </span>
          )}
        </button>
      ))}
      <button class="nav-item tema" data-icon={vista.temaBoton.icon} onClick={() => send('shell/tema', {})}>
        <span class="nav-icono" data-icon={vista.temaBoton.icon} aria-hidden="true" />
        <span class="nav-label">{vista.temaBoton.label}</span>
      </button>
    </nav>
  );
}
