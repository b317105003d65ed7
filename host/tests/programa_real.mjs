// The real program, started in a home of its own and driven as a person would through
// its page's debugging port (the Chrome DevTools protocol): keys typed one by one,
// buttons clicked by their text, what is on screen read back. Every wait is for
// something to appear, never for a time.

import { spawn } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const PROGRAMA = process.env.VORA_PROGRAMA;
const ESPERA_MS = Number(process.env.VORA_ESPERA_MS || 60000);

const pausa = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls `cond` until it answers something truthy; fails after the long timeout with `que`.
export async function hasta(cond, que, ms = ESPERA_MS) {
  const fin = Date.now() + ms;
  for (;;) {
    const v = await cond();
    if (v) return v;
    if (Date.now() > fin) throw new Error('no llegó: ' + que);
    await pausa(50);
  }
}

export class Programa {
  constructor(nombre, carpeta, puerto) {
    this.nombre = nombre;
    this.carpeta = carpeta;
    this.puerto = puerto;
    this.salida = '';
  }

  entorno() {
    return {
      ...process.env,
      HOME: this.carpeta,
      XDG_DATA_HOME: join(this.carpeta, 'data'),
      XDG_CONFIG_HOME: join(this.carpeta, 'config'),
      XDG_CACHE_HOME: join(this.carpeta, 'cache'),
      QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${this.puerto}`,
      QTWEBENGINE_DISABLE_SANDBOX: '1',
      QTWEBENGINE_CHROMIUM_FLAGS: '--disable-gpu',
    };
  }

  async abrir() {
    mkdirSync(this.carpeta, { recursive: true });
    this.proceso = spawn(PROGRAMA, [], {
      env: this.entorno(),
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    this.termino = new Promise((r) => this.proceso.on('exit', (code, signal) => r({ code, signal })));
    for (const s of [this.proceso.stdout, this.proceso.stderr]) s.on('data', (d) => (this.salida += d));
    const lista = await hasta(async () => {
      try {
        const l = await (await fetch(`http://127.0.0.1:${this.puerto}/json`)).json();
        return l.some((t) => t.type === 'page' && t.url.startsWith('vora')) ? l : null;
      } catch {
        return null;
      }
    }, `la página de ${this.nombre}`);
    this.ws = new WebSocket(lista.find((t) => t.type === 'page').webSocketDebuggerUrl);
    await new Promise((r, e) => {
      this.ws.onopen = r;
      this.ws.onerror = e;
    });
    this.n = 0;
    this.esperan = new Map();
    this.ws.onmessage = (m) => {
      const d = JSON.parse(m.data);
      if (d.id && this.esperan.has(d.id)) {
        this.esperan.get(d.id)(d);
        this.esperan.delete(d.id);
      }
    };
    await this.esperar(
      `!!document.querySelector('[data-nav]') && !document.getElementById('root').inert && performance.getEntriesByName('vora-nucleo').length > 0`,
    );
  }

  cdp(method, params = {}) {
    return new Promise((r) => {
      const id = ++this.n;
      this.esperan.set(id, r);
      this.ws.send(JSON.stringify({ id, method, params }));
    });
  }

  async js(expresion) {
    const r = await this.cdp('Runtime.evaluate', {
      expression: expresion,
      awaitPromise: true,
      returnByValue: true,
    });
    if (r.result?.exceptionDetails) return undefined;
    return r.result?.result?.value;
  }

  esperar(expresion, ms) {
    return hasta(() => this.js(expresion), `${this.nombre}: ${expresion}`, ms);
  }

  // A button (or link) whose text holds `texto`, clicked as the mouse does.
  // `abreCaja`: the click opens the program's question box, which holds the page until
  // it is answered: the click's end is not waited for (aceptarCaja answers it).
  async clic(texto, dentro = 'body', { abreCaja = false } = {}) {
    const sel = JSON.stringify(dentro);
    const t = JSON.stringify(texto);
    await this.esperar(
      `[...document.querySelectorAll(${sel} + ' button, ' + ${sel} + ' [role=button], ' + ${sel} + ' a')].some(b => b.textContent.includes(${t}) && !b.disabled)`,
    );
    const caja = await this.js(`(() => {
      const b = [...document.querySelectorAll(${sel} + ' button, ' + ${sel} + ' [role=button], ' + ${sel} + ' a')].find(b => b.textContent.includes(${t}) && !b.disabled);
      b.scrollIntoView({ block: 'center' });
      const r = b.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    })()`);
    await this.raton(caja.x, caja.y, abreCaja);
  }

  // The element `selector` names, clicked as the mouse does.
  async clicEn(selector, { abreCaja = false } = {}) {
    await this.esperar(`!!document.querySelector(${JSON.stringify(selector)})`);
    const caja = await this.js(`(() => {
      const e = document.querySelector(${JSON.stringify(selector)});
      e.scrollIntoView({ block: 'center' });
      const r = e.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    })()`);
    await this.raton(caja.x, caja.y, abreCaja);
  }

  async raton(x, y, sinEsperarElFin = false) {
    await this.cdp('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
    await this.cdp('Input.dispatchMouseEvent', {
      type: 'mousePressed',
      x,
      y,
      button: 'left',
      clickCount: 1,
    });
    const fin = this.cdp('Input.dispatchMouseEvent', {
      type: 'mouseReleased',
      x,
      y,
      button: 'left',
      clickCount: 1,
    });
    if (!sinEsperarElFin) await fin;
  }

  // Focuses the field (a click on it) and types key by key.
  async escribir(selector, texto) {
    await this.esperar(`!!document.querySelector(${JSON.stringify(selector)})`);
    const caja = await this.js(`(() => {
      const e = document.querySelector(${JSON.stringify(selector)});
      e.scrollIntoView({ block: 'center' });
      const r = e.getBoundingClientRect();
      return { x: r.x + Math.min(20, r.width / 2), y: r.y + r.height / 2 };
    })()`);
    await this.raton(caja.x, caja.y);
    for (const c of texto) await this.cdp('Input.insertText', { text: c });
  }

  // Pasted at once, as a paste does.
  async pegar(selector, texto) {
    await this.escribir(selector, '');
    await this.js(`document.activeElement.select?.()`); // what was there is replaced
    await this.cdp('Input.insertText', { text: texto });
  }

  async tecla(key) {
    await this.cdp('Input.dispatchKeyEvent', { type: 'keyDown', key });
    await this.cdp('Input.dispatchKeyEvent', { type: 'keyUp', key });
  }

  async captura(ruta) {
    const r = await this.cdp('Page.captureScreenshot', { format: 'png' });
    writeFileSync(ruta, Buffer.from(r.result.data, 'base64'));
  }

  // Into the administration, behind the PIN of the seeded shops.
  async administracion(pin = '2468') {
    await this.js(`document.querySelector('[data-nav="admin"]').click()`);
    const abierta = `!!document.querySelector('[data-screen="admin"]:not(.bloqueo)')`;
    await this.esperar(`${abierta} || !!document.querySelector('input[aria-label="PIN"]')`);
    if (await this.js(abierta)) return;
    await this.escribir('input[aria-label="PIN"]', pin);
    await this.clic('Entrar');
    await this.esperar(abierta);
  }

  // The program's own question box (a window of this process titled "VORA Dozezu"),
  // answered "Aceptar" once it is on screen: Enter is its safe word (Cancelar), so the
  // keys go back to "Aceptar" and press it.
  async aceptarCaja() {
    const salida = (args) =>
      new Promise((r) => {
        const x = spawn('xdotool', args);
        let t = '';
        x.stdout.on('data', (d) => (t += d));
        x.on('exit', () => r(t));
      });
    // The box among this process's windows of that title (the main window may bear it
    // too): the small one.
    const caja = await hasta(async () => {
      const ids = (
        await salida(['search', '--onlyvisible', '--pid', String(this.proceso.pid), '--name', '^VORA Dozezu$'])
      )
        .split('\n')
        .filter(Boolean);
      for (const id of ids) {
        const g = await salida(['getwindowgeometry', '--shell', id]);
        const ancho = Number(/WIDTH=(\d+)/.exec(g)?.[1]),
          alto = Number(/HEIGHT=(\d+)/.exec(g)?.[1]);
        if (ancho < 900 && alto < 500) return id;
      }
      return null;
    }, `la caja de ${this.nombre}`);
    await salida(['windowfocus', '--sync', caja, 'key', '--clearmodifiers', 'shift+Tab', 'space']);
  }

  matar() {
    this.proceso.kill('SIGKILL');
    return this.termino;
  }

  async cerrar() {
    try {
      this.ws?.close();
    } catch {}
    if (this.proceso.exitCode === null && this.proceso.signalCode === null) {
      this.proceso.kill('SIGTERM');
      await this.termino;
    }
  }
}
