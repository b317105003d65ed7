import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cargarNucleo, generador } from './nucleo.mjs';

test('core escribe los números igual que JSON.stringify (100.000 valores)', async () => {
  const siguiente = generador();
  const valores = [0, -0, 1e21, 1e-7, 5e-324, Number.MAX_VALUE, 2 ** 53, 2 ** 53 + 2, 0.1 + 0.2];
  while (valores.length < 100000) valores.push(siguiente());
  // Expenses holding the values; adding one rewrites the whole list through core.
  const esperado = JSON.stringify(valores.map((monto) => ({ monto })));
  const { almacen, send } = await cargarNucleo({ taller_cfg: '{"rubro":"tecnico"}', taller_gastos: esperado });
  send('caja/gastos/agregar', { desc: 'x', monto: '1', metodo: 'pm' });
  const escrito = almacen.get('taller_gastos');
  // The new expense first, then the old ones as core wrote them.
  const resto = '[' + escrito.slice(escrito.indexOf('},{') + 2);
  const a = resto.slice(1, -1).split(',');
  const b = esperado.slice(1, -1).split(',');
  const distintos = a.map((t, i) => [valores[i], t, b[i]]).filter(([, t, e]) => t !== e);
  assert.deepEqual(distintos.slice(0, 10), []);
  assert.equal(resto, esperado);
});

test('core lee y escribe los textos igual que JSON.stringify (20.000 textos, dos veces)', async () => {
  // Pieces that need escaping, or look as if they might, anywhere in texts of any
  // length: the writer scans eight bytes at a time, so every position in a word counts.
  // Without lone surrogates the stored list is read in one pass; with them, the
  // document's way reads it.
  const piezas = [
    'a',
    'Ñ',
    'í',
    ' ',
    '"',
    '\\',
    '\n',
    '\t',
    '\x01',
    '\x1f',
    '\x7f',
    '🔧',
    '\ud7ff',
    '한',
    '\\"',
    '/',
    '\ufffd',
  ];
  for (const sueltos of [[], ['\ud800', '\udc00']]) {
    let s = 987654321;
    const u32 = () => ((s = (Math.imul(s, 1664525) + 1013904223) >>> 0), s);
    const todas = [...piezas, ...sueltos];
    const textos = [];
    for (let n = 0; n < 20000; n++) {
      let t = '';
      const largo = u32() % 40;
      for (let i = 0; i < largo; i++) t += u32() % 3 ? 'x' : todas[u32() % todas.length];
      textos.push(t);
    }
    const esperado = JSON.stringify(textos.map((desc) => ({ desc, monto: 1 })));
    const { almacen, send } = await cargarNucleo({ taller_cfg: '{"rubro":"tecnico"}', taller_gastos: esperado });
    send('caja/gastos/agregar', { desc: 'x', monto: '1', metodo: 'pm' });
    const escrito = almacen.get('taller_gastos');
    assert.equal('[' + escrito.slice(escrito.indexOf('},{') + 2), esperado);
  }
});
