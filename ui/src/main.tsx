import { render } from 'preact';
import { dejarPortada, iniciarNucleo, prepararEnReposo, usarPortada, type Portada } from './core';
import { crearPlataforma } from './platform';
import { vigilarCopias } from './platform/backup';
import { abrirAlmacen, enviar } from './platform/almacen';
import { iniciarServidor } from './platform/servidor';
import { retomarClave } from './platform/carpeta';
import { escucharFinDeImpresion } from './platform/print';
import { App } from './shell/App';
import './theme.css';
import './shell/shell.css';

declare global {
  interface Window {
    __voraPortada?: Promise<Portada | null>;
  }
}

async function arrancar(): Promise<void> {
  escucharFinDeImpresion();
  vigilarCopias();
  performance.mark('vora-script');
  const raiz = document.getElementById('root')!;
  const nucleo = iniciarNucleo(crearPlataforma(), abrirAlmacen());
  // The first screen is drawn once with its own faces, never again seconds later.
  const fuentes = fuentesListas();
  const ganchos = ganchosDePrueba();
  // With years of orders core takes a while to read them: the first screen kept with
  // the last batch is drawn meanwhile, when it still holds now, and stays inert until
  // core has them.
  const dibujada = await dibujarPortada(raiz, fuentes);
  try {
    await Promise.all([nucleo, fuentes, ganchos]);
  } catch (e) {
    // Core never got the store: no screen that looks alive without it.
    if (dibujada) render(null, raiz);
    throw e;
  }
  performance.mark('vora-nucleo');
  void iniciarServidor();
  if (dibujada) {
    dejarPortada(); // the screens redraw from core, in place
    raiz.inert = false;
  } else {
    render(<App />, raiz);
    performance.mark('vora-render');
    // The page benchmark measures up to the first frame after the first screen.
    requestAnimationFrame(() => performance.mark('vora-pantalla'));
    // This start had no first screen kept for it: the next one will, without waiting
    // for a change of the owner's.
    requestAnimationFrame(() => setTimeout(() => void enviar(true)));
  }
  requestAnimationFrame(() => performance.mark('vora-pantalla-viva'));
  prepararEnReposo();
  // The folder copy's passphrase typed earlier this run (before a reload) still holds.
  void retomarClave();
}

async function dibujarPortada(raiz: HTMLElement, fuentes: Promise<unknown>): Promise<boolean> {
  const portada = await (window.__voraPortada ?? Promise.resolve(null)).catch(() => null);
  window.__voraPortada = undefined;
  if (!usarPortada(portada, Date.now())) return false;
  await fuentes;
  try {
    raiz.inert = true;
    render(<App />, raiz);
  } catch {
    // A view it does not hold: the screen waits for core, as without one.
    render(null, raiz);
    raiz.inert = false;
    dejarPortada();
    return false;
  }
  performance.mark('vora-render');
  requestAnimationFrame(() => performance.mark('vora-pantalla'));
  return true;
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
