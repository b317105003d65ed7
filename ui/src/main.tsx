import { render } from 'preact';
import { iniciarNucleo, prepararEnReposo } from './core';
import { crearPlataforma } from './platform';
import { vigilarCopias } from './platform/backup';
import { abrirAlmacen } from './platform/almacen';
import { retomarClave } from './platform/carpeta';
import { escucharFinDeImpresion } from './platform/print';
import { App } from './shell/App';
import './theme.css';
import './shell/shell.css';

async function arrancar(): Promise<void> {
  escucharFinDeImpresion();
  vigilarCopias();
  performance.mark('vora-script');
  // The first screen is drawn once with its own faces, never again seconds later.
  await Promise.all([iniciarNucleo(crearPlataforma(), abrirAlmacen()), fuentesListas(), ganchosDePrueba()]);
  performance.mark('vora-nucleo');
  render(<App />, document.getElementById('root')!);
  performance.mark('vora-render');
  // The page benchmark measures up to the first frame after the first screen.
  requestAnimationFrame(() => performance.mark('vora-pantalla'));
  prepararEnReposo();
  // The folder copy's passphrase typed earlier this run (before a reload) still holds.
  void retomarClave();
}

// The faces the first screen uses, loaded (a face that cannot load is waited for no
// longer than a moment: the screen then draws with the fallback, as before).
function fuentesListas(): Promise<unknown> {
  const caras = [
    '400 1em "DM Sans"',
    '500 1em "DM Sans"',
    '600 1em "DM Sans"',
    '700 1em "DM Sans"',
    '700 1em Outfit',
    '800 1em Outfit',
  ];
  const todas = Promise.all(caras.map((c) => document.fonts.load(c))).catch(() => {});
  return Promise.race([todas, new Promise((r) => setTimeout(r, 800))]);
}

// A fake host (the end-to-end tests) may drive what no screen uses yet: printing, a
// long dialog. Their module is fetched only then, before the first screen: the
// desktop program neither loads it nor carries it.
async function ganchosDePrueba(): Promise<void> {
  if (!window.__voraHost) return;
  const { pruebas } = await import('./pruebas');
  Object.assign(window, { __voraPruebas: pruebas() });
}

void arrancar();
