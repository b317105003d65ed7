// The work-order screens' calls in the page's engine, over 10,000 generated orders
// (400 of them with a photo): the list view (chip, search, sort, one page of rows),
// opening the intake (returning customers), and one keystroke in an order's notes
// until core has handed the store the new text. Run after the wasm build:
//   node core/bench/ordenes_bench.mjs
import { cargarNucleo } from '../tests/js/nucleo.mjs';
import { cargarGenerador, mediana, ms } from './medir.mjs';

const gen = await cargarGenerador();

const sinFoto = JSON.parse(gen.generar(9600, false));
const conFoto = JSON.parse(gen.generar(400, true)).map((o, i) => ({ ...o, id: o.id + 1e9, nro: `T-${30000 + i}` }));
const ordenes = JSON.stringify([...conFoto, ...sinFoto]);
const inicial = {
  taller_cfg: JSON.stringify({ rubro: 'tecnico', tarifaHora: 10, margenRep: 30, garantiaDias: 30 }),
  taller_ordenes: ordenes,
};
// The desktop program's store (in core's memory) unless asked for the page's own.
const conLocal = process.argv.includes('--local');
const { send, almacen, modulo } = await cargarNucleo(inicial, { enMemoria: !conLocal });

console.log(`10.000 órdenes (${(ordenes.length / 1e6).toFixed(1)} MB, 400 con foto), almacén ${conLocal ? 'de la página (cada escritura pasa el texto a JavaScript)' : 'en el núcleo'}`);
const arranque = performance.now();
send('app/vista');
console.log(`  arranque del núcleo (lee todas las claves): ${ms(performance.now() - arranque)}`);
const primera = performance.now();
send('ordenes/lista', { filtro: 'todas', query: 'x', desde: 0, cuantos: 60 });
console.log(`  primera búsqueda (arma el índice): ${ms(performance.now() - primera)}`);
for (const [filtro, query] of [['activas', ''], ['todas', ''], ['todas', 'galaxy a4'], ['todas', '0414-555 1'], ['listo', 'número 99']]) {
  const t = mediana(() => send('ordenes/lista', { filtro, query, desde: 0, cuantos: 60 }));
  console.log(`  lista ${filtro} «${query}»: ${ms(t)}`);
}
// Typing in the search box: each keystroke a new query over the same list.
const teclas = [];
for (const q of ['c', 'cl', 'cli', 'clie', 'client', 'cliente n', 'g', 'ga', 'gal', 'gala', '0', '04', '041', '0414']) {
  const t = performance.now();
  send('ordenes/lista', { filtro: 'todas', query: q, desde: 0, cuantos: 60 });
  teclas.push(performance.now() - t);
}
teclas.sort((a, b) => a - b);
console.log(`  tecla en el buscador: mediana ${ms(teclas[teclas.length >> 1])}, peor ${ms(teclas[teclas.length - 1])}`);
const sinPreparar = performance.now();
send('ordenes/ingreso/abrir');
const abrirSinPreparar = performance.now() - sinPreparar;
console.log(
  `  abrir el ingreso (clientes anteriores): ${ms(mediana(() => send('ordenes/ingreso/abrir')))}; ` +
    `armarlos sin que el reposo los haya preparado: ${ms(abrirSinPreparar)}`,
);
console.log(`  sugerencias al escribir «cli»: ${ms(mediana(() => send('ordenes/ingreso/vista', { nombre: 'cli', tipo: 'telefono', marca: '', modelo: '', falla: '', cliente: -1, equipo: -1 })))}`);
const id = conFoto[200].id;
let notas = '';
const tecla = mediana((i) => {
  notas += 'abcdefghijklmno'[i];
  send('ordenes/notas', { id, texto: notas });
});
console.log(`  una tecla en las notas, hasta que el almacén tiene el texto nuevo: ${ms(tecla)}`);
console.log(`  la vista del detalle: ${ms(mediana(() => send('ordenes/detalle', { id })))}`);
if (conLocal) {
  if (!almacen.get('taller_ordenes').includes(JSON.stringify(notas))) throw new Error('las notas no llegaron al almacén');
} else {
  // What leaves for the host after the typing: the changed stretch only.
  const a = performance.now();
  const lote = modulo.almacenLote();
  console.log(`  el lote para el host tras teclear: ${ms(performance.now() - a)}, ${lote.length} caracteres`);
  if (!lote.includes(JSON.stringify(notas).slice(1, -1))) throw new Error('las notas no van en el lote');
}
