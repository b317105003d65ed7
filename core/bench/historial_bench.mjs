// An order's history in the page's engine, among 10,000 generated orders: one order
// carrying 10,000 events. What the owner waits for: opening its Historial tab (the
// 200 newest), a change that appends an event (a state change, a payment), and one
// keystroke in its notes (no event, yet the order is compared before and after).
// Run after the wasm build:
//   node core/bench/historial_bench.mjs
import { cargarNucleo } from '../tests/js/nucleo.mjs';
import { cargarGenerador, mediana, ms } from './medir.mjs';

const gen = await cargarGenerador();
const ordenes = JSON.parse(gen.generar(10000, false));
const ESTADOS = ['recibido', 'diagnostico', 'repuesto', 'reparacion', 'listo'];
const largo = ordenes[5000];
largo.historial = Array.from({ length: 10000 }, (_, i) => ({
  ts: 1765000000000 + i * 60000,
  tipo: 'estado',
  de: ESTADOS[i % 5],
  a: ESTADOS[(i + 1) % 5],
}));
const { send } = await cargarNucleo(
  {
    taller_cfg: JSON.stringify({ rubro: 'tecnico', tarifaHora: 10, margenRep: 30, garantiaDias: 30 }),
    taller_ordenes: JSON.stringify(ordenes),
  },
  { enMemoria: true },
);
send('app/vista');
const id = largo.id;
console.log('10.000 órdenes; una con 10.000 eventos en su historial');
console.log(`  abrir la pestaña Historial (200 más nuevos): ${ms(mediana(() => send('ordenes/historial', { id, cuantos: 200 })))}`);
console.log(`  el historial entero (10.000): ${ms(mediana(() => send('ordenes/historial', { id, cuantos: 1e9 }), 5))}`);
console.log(
  `  un cambio de estado que se anota: ${ms(mediana((i) => send('ordenes/estado', { id, estado: ESTADOS[i % 5] })))}`,
);
let notas = '';
console.log(
  `  una tecla en sus notas: ${ms(
    mediana((i) => {
      notas += 'abcdefghijklmno'[i];
      send('ordenes/notas', { id, texto: notas });
    }),
  )}`,
);
const otra = ordenes[10].id;
let otras = '';
console.log(
  `  una tecla en las notas de una orden sin historial: ${ms(
    mediana((i) => {
      otras += 'abcdefghijklmno'[i];
      send('ordenes/notas', { id: otra, texto: otras });
    }),
  )}`,
);
const h = send('ordenes/historial', { id, cuantos: 1 }).ok;
console.log(`  eventos anotados al final: ${h.mas + h.eventos.length}`);
