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
  await contexto.addInitScript(
    ({ almacen, locales, sinHost, archivosIniciales }) => {
      if (!sessionStorage.getItem('vora-sembrado')) {
        for (const [k, v] of Object.entries(sinHost ? almacen : locales)) localStorage.setItem(k, v);
        sessionStorage.setItem('vora-archivos', JSON.stringify(archivosIniciales));
        sessionStorage.setItem('vora-almacen', JSON.stringify(sinHost ? {} : almacen));
        sessionStorage.setItem('vora-migrado', Object.keys(locales).length ? '' : '1');
        sessionStorage.setItem('vora-sembrado', '1');
      }
      window.__alertas = [];
      window.alert = (m) => window.__alertas.push(m);
      window.__preguntas = [];
      window.confirm = (m) => (window.__preguntas.push(m), window.__respuesta ?? true);
      window.__impresiones = [];
      window.__recibos = [];
      window.print = () => {
        const area = document.getElementById('print-area');
        window.__impresiones.push(area.textContent);
        // The receipt line by line: "label | value" for rows, the text for the rest.
        window.__recibos.push(
          [...area.querySelectorAll('.recibo-cabecera > *, .recibo-cabeza, .rrow, .recibo-pie')].map((e) =>
            e.classList.contains('rrow') && !e.classList.contains('sola')
              ? `${e.children[0].textContent} | ${e.children[1].textContent}`
              : e.tagName === 'IMG'
                ? '[logo]'
                : e.textContent,
          ),
        );
        window.dispatchEvent(new Event('afterprint'));
      };
      if (sinHost) return;

      const leer = (k) => JSON.parse(sessionStorage.getItem(k));
      const guardar = (k, v) => sessionStorage.setItem(k, JSON.stringify(v));
      const archivos = () => leer('vora-archivos');
      const nombre = (n) => {
        const limpio = String(n).replace(/[^A-Za-z0-9._-]/g, '');
        if (!limpio || limpio.startsWith('.')) throw 'nombre de copia invalido';
        return limpio;
      };
      // The folder of the encrypted copies: what the host's settings and dialog hold.
      // A test names the folder the dialog picks (__voraCarpetaElegida) or takes it away
      // (__voraCarpetaAusente, a removed USB stick).
      const carpeta = () => leer('vora-carpeta') ?? { ruta: null, sal: null, verificador: null, archivos: {} };
      const nuestra = (n) => {
        if (!/^vora-taller-[0-9-]+\.vora$/.test(n)) throw 'nombre de copia invalido';
        return n;
      };
      const escribible = () => {
        if (window.__voraCarpetaAusente) throw 'No existe la carpeta';
      };
      let elegida = null;
      const carga = () => ({ migrado: sessionStorage.getItem('vora-migrado') === '1', valores: leer('vora-almacen') });
      // The store's cap, in characters of keys and values; a test may lower it.
      window.__voraLimite = Infinity;
      // What the store refused at its cap, by key: it rides in every backup, as the host's does.
      const rechazados = {};
      // A backup as the host writes it from its own store (core's file format: keys in
      // order, each text as JSON.stringify writes it).
      const copiaDelAlmacen = (ts, key, text) => {
        const datos = { ...leer('vora-almacen'), ...rechazados };
        if (key !== undefined) datos[key] = text;
        const data = {};
        for (const k of Object.keys(datos).sort()) if (k.startsWith('taller_')) data[k] = datos[k];
        return `{"app":"taller","ver":1,"ts":${ts},"data":${JSON.stringify(data)}}`;
      };
      window.__voraCopiasHechas = [];
      const NO_ES_RESPALDO = 'Ese archivo no parece un respaldo de VORA Dozezu.';
      let importando = null;
      // A backup's keys into the store, all or nothing (its keys "taller_" only, text values only).
      const restaurarTexto = (texto) => {
        let data;
        try {
          data = JSON.parse(texto).data;
        } catch {
          return false;
        }
        if (!data || typeof data !== 'object') return false;
        const ops = Object.entries(data)
          .filter(([k, v]) => k.startsWith('taller_') && typeof v === 'string')
          .map(([key, text]) => ({ key, op: 'set', text }));
        return comandos.store_apply({ ops, entero: true }).every((g) => g);
      };
      const comandos = {
        backup_make: ({ name, ts, key, text }) => {
          const a = archivos();
          const contents = copiaDelAlmacen(ts, key, text);
          a[nombre(name)] = contents;
          guardar('vora-archivos', a);
          window.__voraCopiasHechas.push({ name, contents });
          return name;
        },
        backup_text: ({ ts }) => copiaDelAlmacen(ts),
        backup_read: ({ name }) => {
          const a = archivos();
          if (!(nombre(name) in a)) throw 'No such file or directory';
          return a[nombre(name)];
        },
        // The host restores a backup from its own file, all or nothing (its keys "taller_"
        // only, text values only), and answers whether it did.
        backup_restore: ({ name }) => {
          const a = archivos();
          if (!(nombre(name) in a) || !restaurarTexto(a[nombre(name)])) throw 'No se pudo leer la copia';
          return true;
        },
        // A folder copy opened with the passphrase typed, as the host opens it.
        folder_restore: async ({ name, frase }) => {
          const texto = carpeta().archivos[name];
          if (texto === undefined || window.__voraCarpetaAusente) return 'ilegible';
          const b64 = (t) => Uint8Array.from(atob(t), (ch) => ch.charCodeAt(0));
          try {
            const s = JSON.parse(texto);
            if (s.formato !== 'vora-copia-cifrada') return 'ilegible';
            const frase8 = new TextEncoder().encode(frase.normalize('NFC'));
            const base = await crypto.subtle.importKey('raw', frase8, 'PBKDF2', false, ['deriveKey']);
            const kdf = { name: 'PBKDF2', hash: 'SHA-256', salt: b64(s.kdf.sal), iterations: s.kdf.iteraciones };
            const k = await crypto.subtle.deriveKey(kdf, base, { name: 'AES-GCM', length: 256 }, false, ['decrypt']);
            let datos;
            try {
              datos = await crypto.subtle.decrypt({ name: 'AES-GCM', iv: b64(s.cifrado.iv) }, k, b64(s.datos));
            } catch {
              return 'frase';
            }
            if (s.compresion === 'gzip')
              datos = await new Response(
                new Blob([datos]).stream().pipeThrough(new DecompressionStream('gzip')),
              ).arrayBuffer();
            return restaurarTexto(new TextDecoder('utf-8', { fatal: true }).decode(datos)) ? 'hecha' : 'ilegible';
          } catch {
            return 'ilegible';
          }
        },
        // The owner's file, in pieces, as the host takes it beside its store and reads it.
        import_piece: ({ token, n, text }) => {
          if (n === 0) importando = { token, texto: '' };
          else if (importando?.token !== token) throw NO_ES_RESPALDO;
          importando.texto += text;
          window.__voraPiezas = (window.__voraPiezas ?? 0) + 1;
          return true;
        },
        import_summary: ({ token }) => {
          if (importando?.token !== token) throw NO_ES_RESPALDO;
          try {
            const f = JSON.parse(importando.texto);
            if (!f.data || typeof f.data !== 'object') throw NO_ES_RESPALDO;
            let ordenes = 0;
            try {
              ordenes = JSON.parse(f.data.taller_ordenes).length ?? 0;
            } catch {
              // no orders in it
            }
            const ms = f.ts > 0 ? f.ts : typeof f.fecha === 'string' ? Date.parse(f.fecha) || null : null;
            return { ordenes, ms };
          } catch {
            throw NO_ES_RESPALDO;
          }
        },
        import_apply: ({ token }) => {
          const ok = importando?.token === token && restaurarTexto(importando.texto);
          importando = null;
          if (!ok) throw NO_ES_RESPALDO;
          return true;
        },
        import_drop: () => {
          importando = null;
          return null;
        },
        backup_list: () => Object.keys(archivos()).sort(),
        // Size and orders of each copy, as the host reads them from the files.
        backup_details: ({ names }) => {
          const a = archivos();
          const o = {};
          for (const n of names) {
            if (!(n in a)) continue;
            o[n] = { bytes: new TextEncoder().encode(a[n]).length };
            try {
              o[n].ordenes = JSON.parse(JSON.parse(a[n]).data.taller_ordenes).length;
            } catch {
              // not a backup of ours: its size alone
            }
          }
          return o;
        },
        backup_delete: ({ name }) => {
          const a = archivos();
          delete a[nombre(name)];
          guardar('vora-archivos', a);
          return null;
        },
        folder_state: () => {
          const c = carpeta();
          const copias = Object.keys(c.archivos).sort();
          const ultima = copias.length ? (c.escritas?.[copias.at(-1)] ?? null) : null;
          return {
            carpeta: c.ruta,
            sal: c.sal,
            verificador: c.verificador,
            disponible: !window.__voraCarpetaAusente,
            existe: !window.__voraCarpetaAusente,
            ultima,
          };
        },
        folder_choose: () => {
          elegida = window.__voraCarpetaElegida ?? null;
          return elegida ? { carpeta: elegida } : null;
        },
        folder_set: ({ sal, verificador }) => {
          if (!elegida) throw 'no se eligió carpeta';
          guardar('vora-carpeta', { ...carpeta(), ruta: elegida, sal, verificador });
          return null;
        },
        folder_forget: () => {
          guardar('vora-carpeta', { ...carpeta(), ruta: null, sal: null, verificador: null });
          sessionStorage.removeItem('vora-clave');
          return null;
        },
        // The key of this run, as the host keeps it across reloads of the page.
        folder_key_keep: ({ clave }) => {
          sessionStorage.setItem('vora-clave', clave);
          return null;
        },
        folder_key_get: () => sessionStorage.getItem('vora-clave'),
        folder_write: ({ name, contents }) => {
          escribible();
          const c = carpeta();
          c.archivos[nuestra(name)] = contents;
          c.escritas = { ...c.escritas, [name]: Date.now() };
          guardar('vora-carpeta', c);
          return null;
        },
        folder_list: () => {
          escribible();
          return Object.keys(carpeta().archivos).sort();
        },
        folder_details: ({ names }) => {
          const c = carpeta();
          const o = {};
          for (const n of names)
            if (n in c.archivos) {
              const sal = /"sal":"([^"]*)"/.exec(c.archivos[n])?.[1];
              o[n] = { bytes: c.archivos[n].length, otraFrase: !!sal && !!c.sal && sal !== c.sal };
            }
          return o;
        },
        folder_delete: ({ name }) => {
          const c = carpeta();
          delete c.archivos[nuestra(name)];
          guardar('vora-carpeta', c);
          return null;
        },
        // The save dialog: the file the owner keeps, or a cancel (__voraGuardarCancela),
        // or a disk that refuses it (__voraGuardarFalla holds the reason).
        file_save: ({ name, text }) => {
          if (window.__voraGuardarCancela) return { guardado: false };
          if (window.__voraGuardarFalla) throw window.__voraGuardarFalla;
          guardar('vora-guardados', [...(leer('vora-guardados') ?? []), { name, text }]);
          return { guardado: true };
        },
        // The export, written by the host from its store: the same cancel and failure as file_save.
        export_save: ({ name, fecha }) => {
          if (window.__voraGuardarCancela) return { guardado: false };
          if (window.__voraGuardarFalla) throw window.__voraGuardarFalla;
          const t = leer('vora-almacen');
          const data = {};
          for (const k of Object.keys(t).sort()) if (k.startsWith('taller_')) data[k] = t[k];
          const text = JSON.stringify({ app: 'VORA Dozezu', fecha, data }, null, 2);
          guardar('vora-guardados', [...(leer('vora-guardados') ?? []), { name, text }]);
          return { guardado: true };
        },
        store_load: carga,
        store_migrate: ({ valores }) => {
          if (sessionStorage.getItem('vora-migrado') !== '1') {
            guardar('vora-almacen', { ...valores, ...leer('vora-almacen') });
            sessionStorage.setItem('vora-migrado', '1');
          }
          return carga();
        },
        store_apply: ({ ops, entero }) => {
          const t = leer('vora-almacen');
          const tam = () => Object.entries(t).reduce((n, [k, v]) => n + k.length + v.length, 0);
          const r = ops.map((op) => {
            const antes = t[op.key];
            const previo = tam();
            if (op.op === 'del') delete t[op.key];
            else if (op.op === 'set') t[op.key] = op.text;
            else {
              // Offsets count UTF-8 bytes, as the host's do.
              const b = new TextEncoder().encode(antes ?? '');
              if (b.length !== op.largo) return false;
              const dec = new TextDecoder();
              t[op.key] = dec.decode(b.slice(0, op.desde)) + op.text + dec.decode(b.slice(op.hasta));
            }
            // Over the cap only what does not make the store grow is kept.
            if (tam() <= window.__voraLimite || tam() <= previo) {
              delete rechazados[op.key];
              return true;
            }
            if (op.op !== 'del' && !entero) rechazados[op.key] = t[op.key];
            if (antes === undefined) delete t[op.key];
            else t[op.key] = antes;
            return false;
          });
          // All or nothing (an import): one refusal and nothing of the batch is kept.
          if (entero && r.includes(false)) return r.map(() => false);
          guardar('vora-almacen', t);
          window.__lotes = (window.__lotes ?? 0) + 1;
          return r;
        },
      };
      window.__voraHost = {
        llamadas: [],
        async invoke(command, argsJson) {
          this.llamadas.push([command, argsJson]);
          // A test may make a command slow, as a file of megabytes is (__voraLento[command] ms).
          const lento = window.__voraLento?.[command];
          if (lento) await new Promise((r) => setTimeout(r, lento));
          if (!(command in comandos)) return JSON.stringify({ error: 'orden desconocida: ' + command });
          try {
            return JSON.stringify({ ok: await comandos[command](JSON.parse(argsJson)) });
          } catch (e) {
            return JSON.stringify({ error: String(e) });
          }
        },
      };
    },
    { almacen, locales, sinHost, archivosIniciales: copias },
  );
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
