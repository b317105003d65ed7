// Page benchmark: the main thread's time for one keystroke in an order's notes,
// with 10,000 orders (400 with a photo), the store in core's memory and a host
// (here Node, over a binding) taking the batches; and, for comparison, with the
// engine's localStorage (which holds only about 5 million characters: 4,000
// orders without photos). Run after building: node e2e/bench/notas.mjs

import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { abrirNavegador, CFG_MECANICA, servir } from '../apoyo.mjs';

globalThis.__dirname ??= '/';
globalThis.require ??= createRequire(import.meta.url);
const gen = await (
  await import(fileURLToPath(new URL('../../../build/wasm/core/bench/vora_bench_wasm.mjs', import.meta.url)))
).default();

function ordenes(n, conFoto) {
  const sin = JSON.parse(gen.generar(n - conFoto, false));
  const con = conFoto
    ? JSON.parse(gen.generar(conFoto, true)).map((o) => ({ ...o, id: o.id + 1e9, nro: 'T-9' + o.nro.slice(2) }))
    : [];
  return JSON.stringify([...con, ...sin]);
}

const TECLAS = 40;

async function medir(navegador, url, { almacen, conHost }) {
  const contexto = await navegador.newContext({
    viewport: { width: 1150, height: 740 },
    timezoneId: 'America/Caracas',
  });
  const p = await contexto.newPage();
  let lotes = 0;
  let mayorLote = 0;
  if (conHost) {
    // The host's store in Node, kept across reloads like the real file.
    const tienda = { ...almacen };
    await contexto.exposeBinding('__voraHostNode', (_, comando, args) => {
      const a = JSON.parse(args);
      if (comando === 'store_load' || comando === 'store_migrate')
        return JSON.stringify({ ok: { migrado: true, valores: tienda } });
      if (comando === 'store_apply') {
        lotes++;
        mayorLote = Math.max(mayorLote, args.length);
        for (const op of a.ops) {
          if (op.op === 'set') tienda[op.key] = op.text;
          else if (op.op === 'del') delete tienda[op.key];
          else {
            const b = Buffer.from(tienda[op.key]);
            tienda[op.key] = Buffer.concat([
              b.subarray(0, op.desde),
              Buffer.from(op.text),
              b.subarray(op.hasta),
            ]).toString();
          }
        }
        return JSON.stringify({ ok: a.ops.map(() => true) });
      }
      return JSON.stringify({ ok: [] });
    });
    await contexto.addInitScript(() => {
      window.__voraHost = { invoke: (c, a) => window.__voraHostNode(c, a) };
    });
  } else {
    await contexto.addInitScript((a) => {
      if (!localStorage.getItem('taller_cfg')) for (const [k, v] of Object.entries(a)) localStorage.setItem(k, v);
    }, almacen);
  }
  await p.goto(url);
  await p.locator('[data-nav="ordenes"]').click();
  await p.locator('.fila-orden').first().click();
  await p.locator('.tab', { hasText: 'Notas' }).click();
  const tiempos = await p.evaluate(async (n) => {
    const ta = document.querySelector('textarea.notas');
    const siguienteTarea = () =>
      new Promise((r) => {
        const c = new MessageChannel();
        c.port1.onmessage = r;
        c.port2.postMessage(0);
      });
    const t = [];
    for (let i = 0; i < n; i++) {
      await new Promise((r) => setTimeout(r, 60)); // a person types a key every 60 ms or more
      const a = performance.now();
      ta.value += 'x';
      ta.dispatchEvent(new Event('input', { bubbles: true }));
      await siguienteTarea(); // the re-render runs before the next task
      t.push(performance.now() - a);
    }
    return t.sort((x, y) => x - y);
  }, TECLAS);
  await contexto.close();
  return { mediana: tiempos[Math.floor(tiempos.length / 2)], peor: tiempos.at(-1), lotes, mayorLote };
}

const servidor = await servir();
const navegador = await abrirNavegador();
try {
  const grande = ordenes(10000, 400);
  const chico = ordenes(4000, 0);
  const cfg = { taller_cfg: CFG_MECANICA };
  for (const [nombre, texto, conHost] of [
    ['10.000 órdenes, 400 con foto, almacén en el núcleo + host', grande, true],
    ['4.000 órdenes sin fotos, almacén en el núcleo + host', chico, true],
    ['4.000 órdenes sin fotos, localStorage', chico, false],
  ]) {
    const r = await medir(navegador, servidor.url, { almacen: { ...cfg, taller_ordenes: texto }, conHost });
    console.log(
      `${nombre} (${(texto.length / 1e6).toFixed(1)} M caracteres): tecla ${r.mediana.toFixed(1)} ms (mediana de ${TECLAS}), ` +
        `peor ${r.peor.toFixed(1)} ms` +
        (conHost ? `; ${r.lotes} lotes al host, el mayor de ${r.mayorLote} caracteres` : ''),
    );
  }
} finally {
  await navegador.close();
  servidor.cerrar();
}
