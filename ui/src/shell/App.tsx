// The shell: first-run setup while there is no business line, otherwise the
// navigation beside (or above) the current screen.

import { useEffect, useState } from 'preact/hooks';
import { send, useVersion, ver } from '../core';
import { Navegacion } from './Navegacion';
import { Pantalla } from './Pantalla';
import { Bienvenida } from './Bienvenida';
import { BrandMark } from './Icon';
import { Progreso } from './Progreso';
import { ChoquesServidor, LineaServidor } from './Servidor';
import { escucharCarpeta, pausaCarpeta } from '../platform/carpeta';

// Below this inner width the side bar gives way to a top bar with a menu.
const ANCHO_MOVIL = 860;

function useAnchoVentana(): number {
  const [ancho, setAncho] = useState(window.innerWidth);
  useEffect(() => {
    const medir = () => setAncho(window.innerWidth);
    window.addEventListener('resize', medir);
    return () => window.removeEventListener('resize', medir);
  }, []);
  return ancho;
}

export function App() {
  useVersion();
  const vista = ver('app/vista', {});
  const isMobile = useAnchoVentana() < ANCHO_MOVIL;
  const [menuOpen, setMenuOpen] = useState(false);

  useEffect(() => {
    document.documentElement.dataset.theme = vista.theme;
  }, [vista.theme]);

  if (vista.primerUso) return <Bienvenida vista={vista} />;

  const go = (id: string) => {
    send('app/ir', { id });
    setMenuOpen(false);
  };
  const nav = <Navegacion vista={vista} go={go} />;

  return (
    <div class={isMobile ? 'shell movil' : 'shell lateral'}>
      {isMobile ? (
        <header class="barra-superior">
          <Marca nombre={vista.marca} />
          <button class="boton-menu" aria-label="Menú" aria-expanded={menuOpen} onClick={() => setMenuOpen(!menuOpen)}>
            {menuOpen ? '✕' : '☰'}
          </button>
          {menuOpen && <div class="panel-menu">{nav}</div>}
        </header>
      ) : (
        <aside class="barra-lateral">
          <Marca nombre={vista.marca} />
          {nav}
        </aside>
      )}
      <main class="contenido">
        {vista.lleno && (
          <p class="aviso-lleno" role="status">
            {vista.lleno}
          </p>
        )}
        <LineaCarpeta />
        <LineaServidor />
        <ChoquesServidor />
        <Pantalla vista={vista} />
      </main>
      <Progreso />
    </div>
  );
}

// While the encrypted folder copies are not being made (no passphrase this run, the
// folder gone, a refused write), a quiet line says so on every screen.
function LineaCarpeta() {
  const [, redibujar] = useState(0);
  useEffect(() => {
    const dejar = escucharCarpeta(() => redibujar((n) => n + 1));
    redibujar((n) => n + 1); // a pause said between the first drawing and this subscription
    return dejar;
  }, []);
  const p = pausaCarpeta();
  const texto = p ? ver('admin/carpeta/linea', p) : null;
  return texto ? (
    <p class="aviso-carpeta" role="status">
      {texto}
    </p>
  ) : null;
}

export function Marca({ nombre }: { nombre: string }) {
  return (
    <div class="marca">
      <div class="marca-logo" aria-hidden="true">
        <BrandMark size={23} color="#0B1018" />
      </div>
      <div class="marca-textos">
        <div class="marca-vora">VORA</div>
        <div class="marca-nombre">{nombre}</div>
      </div>
    </div>
  );
}
