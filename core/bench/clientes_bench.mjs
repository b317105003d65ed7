// The customers screen in the page's engine, over 10,000 generated orders of 3,000
// distinct customers: the list with its debts (built from every order each time),
// a search, and one customer's card. Run after the wasm build:
//   node core/bench/clientes_bench.mjs
import { cargarNucleo } from '../tests/js/nucleo.mjs';
import { cargarGenerador, mediana, ms } from './medir.mjs';

const gen = await cargarGenerador();

const ordenes = JSON.parse(gen.generar(10000, false)).map((o, i) => ({
  ...o,
  cliente: { nombre: `Cliente ${i % 3000}`, tel: `0414-555 ${1000 + (i % 3000)}` },
}));
const inicial = {
  taller_cfg: JSON.stringify({ rubro: 'tecnico', tarifaHora: 10, margenRep: 30, garantiaDias: 30 }),
  taller_ordenes: JSON.stringify(ordenes),
};
const { send } = await cargarNucleo(inicial, { enMemoria: true });

send('app/vista');
const filas = send('clientes/lista', { busqueda: '' }).ok.filas;
console.log(`10.000 órdenes, ${filas.length} clientes`);
console.log(`  la lista con sus deudas (la primera página de 60): ${ms(mediana(() => send('clientes/lista', { busqueda: '', desde: 0, cuantos: 60 })))}`);
console.log(`  la lista con sus deudas, las 3.000 filas: ${ms(mediana(() => send('clientes/lista', { busqueda: '' })))}`);
console.log(`  la lista buscando «cliente 12»: ${ms(mediana(() => send('clientes/lista', { busqueda: 'cliente 12' })))}`);
const clave = filas[1500].clave;
console.log(`  la ficha de un cliente: ${ms(mediana(() => send('clientes/ficha', { clave })))}`);
console.log(`  el panel de fusionar con los otros 2.999: ${ms(mediana(() => send('clientes/candidatos', { clave, busqueda: '' })))}`);
