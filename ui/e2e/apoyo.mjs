// What every end-to-end test needs: the built app served on loopback, Debian's
// Chromium driven by Playwright, and a fake host in place of the desktop one.

import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { mkdirSync, writeFileSync } from 'node:fs';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import { pbkdf2Sync } from 'node:crypto';
import { chromium } from 'playwright-core';
import { hostFalso } from './host_falso.mjs';

const DIST = fileURLToPath(new URL('../dist/', import.meta.url));
const TIPOS = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css' };

export async function servir() {
  const server = createServer(async (req, res) => {
    const ruta = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^([/\\])+/, '');
    try {
      const cuerpo = await readFile(join(DIST, ruta || 'index.html'));
      res.writeHead(200, { 'content-type': TIPOS[extname(ruta || 'index.html')] ?? 'application/octet-stream' });
      res.end(cuerpo);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return { url: `http://127.0.0.1:${server.address().port}/`, cerrar: () => server.close() };
}

// Serves the app and opens the browser for the tests of one file; both close after them.
export function usarServidorYNavegador() {
  const uso = {};
  before(async () => {
    uso.servidor = await servir();
    uso.navegador = await abrirNavegador();
  });
  after(async () => {
    if (uso.navegador) for (const c of uso.navegador.contexts()) for (const p of c.pages()) await recoger(p);
    await uso.navegador?.close();
    uso.servidor?.cerrar();
    guardarContrato();
  });
  return uso;
}

// Core's answers as the pages got them, a few of each call (the contract check,
// scripts/contrato.mjs, compares them with the page's types). A page keeps its own
// across reloads in sessionStorage; they are taken when it closes.
const contrato = new Map();
const POR_LLAMADA = 6;

async function recoger(p) {
  if (p.isClosed()) return;
  const vistas = await p.evaluate(() => sessionStorage.getItem('vora-contrato')).catch(() => null);
  if (!vistas) return;
  for (const [nombre, respuestas] of Object.entries(JSON.parse(vistas))) {
    const ya = contrato.get(nombre) ?? new Set();
    for (const r of respuestas) if (ya.size < POR_LLAMADA) ya.add(r);
    contrato.set(nombre, ya);
  }
}

function guardarContrato() {
  const dir = process.env.VORA_CONTRATO;
  if (!dir || !contrato.size) return;
  mkdirSync(dir, { recursive: true });
  const datos = Object.fromEntries([...contrato].map(([n, r]) => [n, [...r]]));
  writeFileSync(`${dir}/${process.pid}-${Date.now()}.json`, JSON.stringify(datos));
}

export function abrirNavegador() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--no-first-run',
      '--disable-quic',
      '--disable-sync',
      // The engine's own language (date fields as dd/mm/aaaa), as the desktop host fixes it.
      '--lang=es-VE',
    ],
    // On Linux the engine takes its language from these, not from --lang.
    env: { ...process.env, LANG: 'es_VE.UTF-8', LANGUAGE: 'es_VE:es' },
  });
}

// A fresh page with the fake host: its store (`almacen`, kept in sessionStorage so
// that it outlasts a reload, as the host's file does) and its backup folder
// (`copias`). `locales` seeds the engine's localStorage instead, for the first start
// with the host's store; `sinHost` leaves the host out (the page keeps its data in
// localStorage, seeded from `almacen`). Print, alert and confirm are recorded.
export async function nuevaPagina(
  navegador,
  {
    almacen = {},
    locales = {},
    sinHost = false,
    ancho = 1150,
    alto = 740,
    copias = {},
    reloj = false,
    idioma = 'es-VE',
  } = {},
) {
  const contexto = await navegador.newContext({
    viewport: { width: ancho, height: alto },
    acceptDownloads: true,
    locale: idioma,
    timezoneId: 'America/Caracas',
  });
  const pagina = await contexto.newPage();
  if (reloj) await pagina.clock.install({ time: new Date('2026-12-15T10:00:00-04:00') });
  // Core's answers for the contract check: a few of each call, a megabyte at most.
  await contexto.addInitScript(() => {
    const vistas = JSON.parse(sessionStorage.getItem('vora-contrato') ?? '{}');
    let total = JSON.stringify(vistas).length;
    window.__voraContrato = (nombre, texto) => {
      if (texto.length > 8000 || total > 1e6 || !texto.startsWith('{"ok"')) return;
      const lista = (vistas[nombre] ??= []);
      if (lista.length >= 4 || lista.includes(texto)) return;
      lista.push(texto);
      total += texto.length;
      try {
        sessionStorage.setItem('vora-contrato', JSON.stringify(vistas));
      } catch {
        total = Infinity; // the page's own storage comes first
      }
    };
  });
  const cerrar = pagina.close.bind(pagina);
  pagina.close = async (o) => {
    await recoger(pagina);
    return cerrar(o);
  };
  await contexto.addInitScript(hostFalso, { almacen, locales, sinHost, archivosIniciales: copias });
  const errores = [];
  pagina.on('pageerror', (e) => errores.push(e));
  pagina.errores = errores;
  return pagina;
}

// The fake host's store once the page has sent it everything.
export async function almacenDe(p) {
  await p.evaluate(() => window.__voraPruebas.vaciarAlmacen());
  return p.evaluate(() => JSON.parse(sessionStorage.getItem('vora-almacen')));
}
export const valorDe = async (p, k) => (await almacenDe(p))[k];

export const CFG_MECANICA = JSON.stringify({ rubro: 'mecanica', tarifaHora: 10, margenRep: 30, garantiaDias: 30 });

// The folder of the encrypted copies of the fake host.
export const carpetaDe = (p) => p.evaluate(() => JSON.parse(sessionStorage.getItem('vora-carpeta')));

// The stored form of a PIN, as the page writes it (a fixed salt, for tests).
export function digestDe(pin) {
  const sal = Buffer.alloc(16, 7);
  const hash = pbkdf2Sync(pin, sal, 600000, 32, 'sha256');
  return `pbkdf2-sha256$600000$${sal.toString('base64')}$${hash.toString('base64')}`;
}

// Opens a protected screen by its navigation label with a PIN already set.
export async function entrar(p, label, pin = '2468') {
  await p.locator('.nav-item', { hasText: label }).click();
  await p.getByLabel('PIN', { exact: true }).fill(pin);
  await p.keyboard.press('Enter');
  await p.locator('.pantalla:not(.bloqueo)').waitFor();
}

// The backup folder of the fake host.
export const archivosDe = (p) => p.evaluate(() => JSON.parse(sessionStorage.getItem('vora-archivos')));

// Waits until what is on screen stops moving: the fonts it uses are in and every
// animation (a dialog grows into place) has ended. Boxes measured before that
// belong to whichever frame the engine was drawing.
export const quieta = (p) =>
  p.evaluate(async () => {
    await document.fonts.ready;
    await Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {})));
  });

// A screenshot for a person to look at, when CAPTURAS names a folder.
export async function captura(p, nombre) {
  if (process.env.CAPTURAS) await p.screenshot({ path: `${process.env.CAPTURAS}/${nombre}.png` });
}

// The stored list of orders.
export const ordenesDe = async (p) => JSON.parse(await valorDe(p, 'taller_ordenes'));

// 10:00 in Caracas, the time of the installed clock.
export const AHORA = Date.parse('2026-12-15T10:00:00-04:00');
export const DIA = 86400000;
