// Searching the order list as people type at the counter, in the page's engine, over
// 100,000 generated orders: every keystroke of each spelling is one call, as the
// search box sends it. Run after the wasm build:
//   node core/bench/busqueda_bench.mjs
import { cargarNucleo } from '../tests/js/nucleo.mjs';
import { cargarGenerador, ms } from './medir.mjs';

const gen = await cargarGenerador();
const ordenes = gen.generar(100000, false);
const { send } = await cargarNucleo(
  {
    taller_cfg: JSON.stringify({ rubro: 'tecnico', tarifaHora: 10, margenRep: 30, garantiaDias: 30 }),
    taller_ordenes: ordenes,
  },
  { enMemoria: true },
);
send('shell/vista');
const primera = performance.now();
send('ordenes/lista', { filtro: 'todas', query: 'x', desde: 0, cuantos: 60 });
console.log(`100.000 órdenes; primera búsqueda (arma el índice): ${ms(performance.now() - primera)}`);
const teclas = [];
for (const escrito of ['maria', 'gonzalez', '04127778899', '+58 412 777', 'samsung a32', 'AB 123 CD', 'cliente 9']) {
  send('ordenes/lista', { filtro: 'todas', query: '', desde: 0, cuantos: 60 });
  let q = '';
  for (const c of escrito) {
    q += c;
    const t = performance.now();
    send('ordenes/lista', { filtro: 'todas', query: q, desde: 0, cuantos: 60 });
    teclas.push(performance.now() - t);
  }
}
teclas.sort((a, b) => a - b);
console.log(`  tecla en el buscador: mediana ${ms(teclas[teclas.length >> 1])}, peor ${ms(teclas[teclas.length - 1])}`);
