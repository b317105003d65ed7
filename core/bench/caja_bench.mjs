// The money screens and the reports in the page's engine, over 10,000 generated orders with 40,000
// payments and 2,000 expenses: the balance of the month, the day's closing (its
// figures and the stored record) and the home screen. Run after the wasm build:
//   node core/bench/caja_bench.mjs
import { cargarNucleo } from '../tests/js/nucleo.mjs';
import { cargarGenerador, mediana, ms } from './medir.mjs';

const gen = await cargarGenerador();

const AHORA = Date.now();
const DIA = 86400000;
const metodos = ['pm', 'pdv', 'zelle', 'binance', 'efectivo'];
const ordenes = JSON.parse(gen.generar(10000, false)).map((o, i) => ({
  ...o,
  ts: AHORA - (i % 90) * DIA,
  estado: i % 3 === 0 ? 'entregado' : o.estado,
  entregadoTs: i % 3 === 0 ? AHORA - (i % 60) * DIA : undefined,
  promesa: i % 7 === 0 ? AHORA + ((i % 5) - 2) * DIA : null,
  abonos: [0, 1, 2, 3].map((k) => ({ monto: 5 + k, metodo: metodos[(i + k) % 5], ts: AHORA - ((i + k) % 70) * DIA })),
}));
const gastos = Array.from({ length: 2000 }, (_, i) => ({
  id: i,
  ts: AHORA - (i % 120) * DIA,
  desc: `Gasto ${i}`,
  monto: 3 + (i % 17),
  method: metodos[i % 5],
}));
const inicial = {
  taller_cfg: JSON.stringify({ rubro: 'tecnico', tarifaHora: 10, margenRep: 30, garantiaDias: 30 }),
  taller_ordenes: JSON.stringify(ordenes),
  taller_gastos: JSON.stringify(gastos),
};
const { send } = await cargarNucleo(inicial, { enMemoria: true });

send('app/vista');
console.log('10.000 órdenes, 40.000 abonos, 2.000 gastos');
console.log(`  balance del mes: ${ms(mediana(() => send('caja/balance/vista', { periodo: 'mes' })))}`);
console.log(`  cierre del día (cifras): ${ms(mediana(() => send('caja/balance/vista', { periodo: 'hoy' })))}`);
console.log(`  generar el cierre (cifras y registro): ${ms(mediana(() => send('caja/balance/cierre', {})))}`);
console.log(`  inicio (las primeras 60 listas): ${ms(mediana(() => send('caja/inicio/vista', { cuantas: 60 })))}`);
console.log(`  inicio con todas las listas: ${ms(mediana(() => send('caja/inicio/vista', {})))}`);
console.log(`  reportes de 12 meses con sus gráficos y metas: ${ms(mediana(() => send('reportes/vista', { meses: 12, meta: '500' })))}`);
console.log(`  reportes de 6 meses: ${ms(mediana(() => send('reportes/vista', { meses: 6, meta: '' })))}`);
console.log(`  el CSV de 12 meses: ${ms(mediana(() => send('reportes/csv', { meses: 12 })))}`);
console.log(`  gastos del mes: ${ms(mediana(() => send('caja/gastos/vista', { fijoDesc: '', fijoMonto: '', desc: '', monto: '' })))}`);
const vi = send('caja/inicio/vista', {}).ok;
console.log(`  (inicio con ${vi.listas.length} listas, ${vi.proximas.length} próximas y un aviso de ${vi.vencidas?.length ?? 0} caracteres)`);
