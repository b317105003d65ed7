import { render } from 'preact';
import { iniciarNucleo, prepararEnReposo } from './core';
import { crearPlataforma } from './platform';
import { vigilarCopias } from './platform/backup';
import { abrirAlmacen } from './platform/almacen';
import { retomarClave } from './platform/carpeta';
import { escucharFinDeImpresion } from './platform/print';
import { pruebas } from './pruebas';
import { App } from './shell/App';
import './theme.css';
import './shell/shell.css';

async function arrancar(): Promise<void> {
  escucharFinDeImpresion();
  vigilarCopias();
  performance.mark('vora-script');
  await iniciarNucleo(crearPlataforma(), abrirAlmacen());
  performance.mark('vora-nucleo');
  render(<App />, document.getElementById('root')!);
  performance.mark('vora-render');
  // The page benchmark measures up to the first frame after the first screen.
  requestAnimationFrame(() => performance.mark('vora-pantalla'));
  prepararEnReposo();
  // The folder copy's passphrase typed earlier this run (before a reload) still holds.
  void retomarClave();
  // A fake host (tests) may drive what no screen uses yet: printing, a long dialog.
  if (window.__voraHost) Object.assign(window, { __voraPruebas: pruebas() });
}

void arrancar();
