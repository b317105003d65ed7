import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cargarNucleo, generador } from './nucleo.mjs';

test('core escribe los números igual que JSON.stringify (100.000 valores)', async () => {
  const siguiente = generador();
  const valores = [0, -0, 1e21, 1e-7, 5e-324, Number.MAX_VALUE, 2 ** 53, 2 ** 53 + 2, 0.1 + 0.2];
  while (valores.length < 100000) valores.push(siguiente());
  const esperado = JSON.stringify(valores);
  // Stored with a different layout, the binding reads the list and writes it back.
  const { almacen, send } = await cargarNucleo({ taller_gastos: ' ' + esperado });
  send('shell/vista');
  const escrito = almacen.get('taller_gastos');
  const a = escrito.slice(1, -1).split(',');
  const b = esperado.slice(1, -1).split(',');
  const distintos = a.map((t, i) => [valores[i], t, b[i]]).filter(([, t, e]) => t !== e);
  assert.deepEqual(distintos.slice(0, 10), []);
  assert.equal(escrito, esperado);
});
