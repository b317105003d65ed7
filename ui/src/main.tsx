import { render } from 'preact';
import { iniciarNucleo } from './core';
import { crearPlataforma } from './platform';
import { conectarHost } from './platform/host';
import { escucharFinDeImpresion, imprimir } from './platform/print';
import { App } from './shell/App';
import './shell/shell.css';

async function arrancar(): Promise<void> {
  escucharFinDeImpresion();
  void conectarHost();
  performance.mark('vora-script');
  await iniciarNucleo(crearPlataforma());
  performance.mark('vora-nucleo');
  render(<App />, document.getElementById('root')!);
  performance.mark('vora-render');
  // The page benchmark measures up to the first frame after the first screen.
  requestAnimationFrame(() => performance.mark('vora-pantalla'));
  // A fake host (tests) may drive printing before any screen prints.
  if (window.__voraHost) Object.assign(window, { __voraPruebas: { imprimir: (t: string) => imprimir(<p>{t}</p>) } });
}

void arrancar();
