// The work the page hands core while the window is idle after the start (the lists'
// positions, the returning customers, the list's order, the search's texts), over
// a large store: each step whole, then in the page's slices, with the longest slice
// (what a click that comes meanwhile waits for at most). Run after the wasm build:
//   node core/bench/reposo_bench.mjs [orders, 100000 by default]
import { cargarNucleo } from '../tests/js/nucleo.mjs';
import { cargarGenerador, ms } from './medir.mjs';

const n = Number(process.argv[2] ?? 100000);
const gen = await cargarGenerador();
const fotos = Math.round(n / 25);
const sinFoto = JSON.parse(gen.generar(n - fotos, false));
const conFoto = JSON.parse(gen.generar(fotos, true)).map((o, i) => ({ ...o, id: o.id + 1e12, nro: `T-${900000 + i}` }));
const ordenes = JSON.stringify([...conFoto, ...sinFoto]);
const PASOS = ['app/store/preparar', 'ordenes/ingreso/preparar', 'ordenes/lista/preparar', 'ordenes/busqueda/preparar'];

async function nucleo() {
  const { send } = await cargarNucleo(
    {
      taller_cfg: JSON.stringify({ rubro: 'tecnico', tarifaHora: 10, margenRep: 30, garantiaDias: 30 }),
      taller_ordenes: ordenes,
    },
    { enMemoria: true, volcado: true },
  );
  send('app/vista');
  send('ordenes/lista', { filtro: 'activas', query: '', desde: 0, cuantos: 60 });
  return send;
}

console.log(`${n} órdenes (${(ordenes.length / 1e6).toFixed(1)} MB, ${fotos} con foto), llegadas como el volcado del host`);
let send = await nucleo();
for (const paso of PASOS) {
  let trozos = 0;
  let peor = 0;
  let total = 0;
  for (let listo = false; !listo; trozos++) {
    const t = performance.now();
    listo = send(paso, { ms: 12 }).ok;
    const d = performance.now() - t;
    total += d;
    peor = Math.max(peor, d);
  }
  console.log(`  ${paso} en trozos de 12 ms: ${trozos} trozos, ${ms(total)} en total, el más largo ${ms(peor)}`);
}
send = await nucleo();
for (const paso of PASOS) {
  const t = performance.now();
  send(paso, {});
  console.log(`  ${paso} de una vez: ${ms(performance.now() - t)}`);
}
