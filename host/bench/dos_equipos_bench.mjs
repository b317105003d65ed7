// Whole programs on one PostgreSQL server, measured as a person uses them (run by hand
// under a display, after building):
//   xvfb-run -a -s "-screen 0 1280x800x24" node --experimental-websocket host/bench/dos_equipos_bench.mjs
// For 10,000 and 100,000 orders, side by side: start to the first screen painted and a
// keystroke to the disk, with the store on this PC alone and with the shop's server (the
// commit on the server); a change at one PC to the other's screen (median and 95th
// percentile over 100 changes); and five programs typing at once (changes a second the
// server took, and none lost).

import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const raizProyecto = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const build = join(raizProyecto, 'build', 'native', 'host');
process.env.VORA_PROGRAMA ??= join(build, 'vora-dozezu');
const { Programa } = await import(join(raizProyecto, 'host', 'tests', 'programa_real.mjs'));
const SEMBRAR = join(build, 'bench', 'vora_servidor_bench');
const SERVIDOR = join(build, 'tests', 'servidor_de_prueba');

const raiz = mkdtempSync(join(tmpdir(), 'vora-bench-dos-'));
let puerto = 31000;
const srv = spawn(SERVIDOR, [], { stdio: ['pipe', 'pipe', 'inherit'] });
const avisos = [];
let esperaLinea = null;
createInterface({ input: srv.stdout }).on('line', (l) => {
  if (l.startsWith('aviso ')) avisos.push(Number(l.slice(6)));
  else if (esperaLinea) {
    const r = esperaLinea;
    esperaLinea = null;
    r(l);
  }
});
const linea = () => new Promise((r) => (esperaLinea = r));
const alServidor = (orden) => {
  const l = linea();
  srv.stdin.write(orden + '\n');
  return l;
};
await linea(); // its first line: the codes

const mediana = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const p95 = (v) => [...v].sort((a, b) => a - b)[Math.min(v.length - 1, Math.floor(v.length * 0.95))];
const ms = (x) => `${Math.round(x)} ms`;

function equipo(nombre, n) {
  const carpeta = join(raiz, nombre);
  execFileSync(SEMBRAR, ['--sembrar', join(carpeta, 'data'), String(n)]);
  return new Programa(nombre, carpeta, puerto++);
}

// From the program's start to the first screen painted.
async function arranque(p) {
  const desde = Date.now();
  await p.abrir();
  const pintado = await p.esperar(`(() => {
    const e = performance.getEntriesByType('paint').find((x) => x.name === 'first-contentful-paint');
    return e ? performance.timeOrigin + e.startTime : 0;
  })()`);
  return pintado - desde;
}

async function unir(p, codigo) {
  await p.administracion();
  await p.pegar('#servidor-codigo', codigo);
  await p.clic('Unir este equipo');
  await p.esperar(
    `document.body.innerText.includes('Este equipo trabaja con el servidor') || !document.querySelector('[data-screen="admin"]')`,
    600000,
  );
}

async function abrirNotas(p, fila = 0) {
  await p.js(`document.querySelector('[data-nav="ordenes"]').click()`);
  await p.esperar(`document.querySelectorAll('.fila-orden').length > ${fila}`);
  await p.js(`document.querySelectorAll('.fila-orden')[${fila}].click()`);
  await p.esperar(`document.querySelectorAll('.tab').length > 0`);
  await p.js(`[...document.querySelectorAll('.tab')].find(t => t.textContent.includes('Notas')).click()`);
  await p.esperar(`!!document.querySelector('textarea.notas')`);
  const caja = await p.js(`(() => { const r = document.querySelector('textarea.notas').getBoundingClientRect();
    return { x: r.x + 20, y: r.y + 10 }; })()`);
  await p.raton(caja.x, caja.y);
}

const guardadoEn = (p) =>
  p.js(
    `(() => { const m = performance.getEntriesByName('vora-guardado')[0]; return m ? performance.timeOrigin + m.startTime : 0; })()`,
  );

// Keys typed one at a time, each waited for on this PC's disk and (with a server) on the
// server's: the milliseconds from the key to each.
async function teclas(p, cuantas, conServidor) {
  const local = [],
    remoto = [];
  for (let i = 0; i < cuantas; i++) {
    const antes = await guardadoEn(p);
    const vistos = avisos.length;
    const t0 = Date.now();
    await p.cdp('Input.insertText', { text: 'x' });
    const t1 = await p.esperar(`(() => { const m = performance.getEntriesByName('vora-guardado')[0];
      const t = m ? performance.timeOrigin + m.startTime : 0; return t > ${antes} ? t : 0; })()`);
    local.push(t1 - t0);
    if (conServidor) {
      const fin = Date.now() + 10000;
      while (avisos.length === vistos && Date.now() < fin) await new Promise((r) => setTimeout(r, 5));
      if (avisos.length > vistos) remoto.push(avisos[vistos] - t0);
    }
  }
  return { local, remoto };
}

const filas = [];
for (const n of [10000, 100000]) {
  // This PC alone.
  const a = equipo(`a-${n}`, n);
  await arranque(a);
  await a.cerrar();
  const inicioLocal = await arranque(a);
  await abrirNotas(a);
  const solo = await teclas(a, 15, false);
  // Its data moved into the server; then started again with it.
  const codigo = await alServidor('nueva');
  await alServidor('escuchar ' + codigo);
  const t0 = Date.now();
  const antesDeUnir = avisos.length;
  await unir(a, codigo);
  // Until the server has every record (the first commit, the whole upload).
  while (avisos.length === antesDeUnir) await new Promise((r) => setTimeout(r, 5));
  const subida = avisos[antesDeUnir] - t0;
  await a.cerrar();
  const inicioServidor = await arranque(a);
  await abrirNotas(a);
  const conServidor = await teclas(a, 15, true);
  // The bench's PC takes the shop's data; a key at the counter to the bench's screen.
  const b = equipo(`b-${n}`, 0);
  await b.abrir();
  await unir(b, codigo);
  await b.esperar(
    `!!document.querySelector('[data-nav]') && !document.getElementById('root').inert && performance.getEntriesByName('vora-nucleo').length > 0`,
    600000,
  );
  await abrirNotas(b);
  await b.js(`(() => { window.__cambios = []; let antes = document.querySelector('textarea.notas')?.value;
    const mirar = () => { const v = document.querySelector('textarea.notas')?.value;
      if (v !== antes) { antes = v; window.__cambios.push(performance.timeOrigin + performance.now()); }
      requestAnimationFrame(mirar); }; requestAnimationFrame(mirar); })()`);
  const aB = [];
  for (let i = 0; i < 100; i++) {
    const vistos = await b.js('window.__cambios.length');
    const t = Date.now();
    await a.cdp('Input.insertText', { text: String(i % 10) });
    const llegada = await b.esperar(`window.__cambios.length > ${vistos} ? window.__cambios[${vistos}] : 0`);
    aB.push(llegada - t);
  }
  filas.push({ n, inicioLocal, inicioServidor, subida, solo, conServidor, aB });
  await a.cerrar();
  await b.cerrar();
  console.log(`${n} órdenes listas`);
}

// Five programs typing at once, each in an order of its own (10,000 orders).
const codigo5 = await alServidor('nueva');
await alServidor('escuchar ' + codigo5);
const cinco = [];
for (let i = 0; i < 5; i++) cinco.push(equipo(`c${i}`, i === 0 ? 10000 : 0));
await cinco[0].abrir();
await unir(cinco[0], codigo5);
for (const p of cinco.slice(1)) {
  await p.abrir();
  await unir(p, codigo5);
  await p.esperar(
    `!!document.querySelector('[data-nav]') && !document.getElementById('root').inert && performance.getEntriesByName('vora-nucleo').length > 0`,
    600000,
  );
}
for (let i = 0; i < 5; i++) await abrirNotas(cinco[i], i);
const desde = avisos.length;
const t5 = Date.now();
const TECLAS = 60;
await Promise.all(
  cinco.map(async (p, i) => {
    for (let k = 0; k < TECLAS; k++) await p.cdp('Input.insertText', { text: String.fromCharCode(97 + i) });
  }),
);
// Every key of every program, on every other program's screen of that order.
const esperado = (i) => String.fromCharCode(97 + i).repeat(TECLAS);
for (let i = 0; i < 5; i++) {
  const otro = cinco[(i + 1) % 5];
  await otro.tecla('Escape');
  await abrirNotas(otro, i);
  await otro.esperar(`document.querySelector("textarea.notas").value.includes(${JSON.stringify(esperado(i))})`, 60000);
}
const duracion = (avisos[avisos.length - 1] - t5) / 1000;
const commits = avisos.length - desde;
for (const p of cinco) await p.cerrar();

console.log('\n| | 10,000 orders | 100,000 orders |\n|---|---|---|');
const fila = (titulo, f) => console.log(`| ${titulo} | ${filas.map(f).join(' | ')} |`);
fila('start to first screen, this PC alone', (f) => ms(f.inicioLocal));
fila('start to first screen, with the server', (f) => ms(f.inicioServidor));
fila("joining: from the click to every record on the server's disk", (f) => ms(f.subida));
fila(
  "keystroke to this PC's disk, alone (median / worst)",
  (f) => `${ms(mediana(f.solo.local))} / ${ms(Math.max(...f.solo.local))}`,
);
fila(
  "keystroke to this PC's disk, with the server",
  (f) => `${ms(mediana(f.conServidor.local))} / ${ms(Math.max(...f.conServidor.local))}`,
);
fila(
  "keystroke to the server's disk",
  (f) => `${ms(mediana(f.conServidor.remoto))} / ${ms(Math.max(...f.conServidor.remoto))}`,
);
fila("a key at A to B's screen (median / p95, 100 keys)", (f) => `${ms(mediana(f.aB))} / ${ms(p95(f.aB))}`);
console.log(
  `\nFive programs typing at once (10,000 orders, ${TECLAS} keys each): ${commits} batches committed in ${duracion.toFixed(1)} s ` +
    `(${(commits / duracion).toFixed(1)} a second), every key on the other programs' screens.`,
);
srv.stdin.end();
rmSync(raiz, { recursive: true, force: true });
