// The rules for amounts were written against the page's JavaScript; here the
// engine itself is the oracle for 100,000 values each.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cargarNucleo, generador } from './nucleo.mjs';

const N = 100000;
const { send } = await cargarNucleo();

function lote(nombre, args) {
  const r = send(nombre, args);
  assert.ok('ok' in r, JSON.stringify(r));
  return r.ok;
}

// toFixed(2) with "." between thousands, as the program shows money; two mends:
// a figure that rounds to nothing has no sign ("0.00", never "-0.00"), and one of
// 1e21 or more is written out in digits, never with an exponent.
function fmtJs(n) {
  const x = Number.isNaN(n) ? 0 : n;
  let s = x.toFixed(2);
  if (s.includes('e')) s = BigInt(x).toString() + '.00';
  if (s === '-0.00') s = '0.00';
  const [entero, dec] = s.split('.');
  return entero.replace(/\B(?=(\d{3})+(?!\d))/g, '.') + (dec === undefined ? '' : '.' + dec);
}

test('fmt coincide con toFixed(2) y la regla de miles', () => {
  const siguiente = generador(777);
  let valores = [0.125, 1.005, -0.001, 1e21, 999999.995, 0.005, 2.675, 1234567.891, 0.1 + 0.2];
  while (valores.length < N) {
    const v = siguiente();
    valores.push(v);
    // Halves and their neighbours, where rounding goes wrong.
    if (valores.length % 10 === 0) {
      const mitad = Math.round(v * 100) / 100 + 0.005;
      valores.push(mitad, mitad + Number.EPSILON * Math.abs(mitad), mitad - Number.EPSILON * Math.abs(mitad));
    }
  }
  // JSON, the way in, cannot carry the infinities.
  valores = valores.filter((v) => Math.abs(v) !== Infinity);
  const textos = lote('domain/dinero/fmt', { valores });
  const distintos = valores.map((v, i) => [v, textos[i], fmtJs(v)]).filter(([, a, b]) => a !== b);
  assert.deepEqual(distintos.slice(0, 10), []);
  assert.equal(textos.length, valores.length);
});

test('leerMonto coincide con parseFloat tras cambiar la primera coma (0 si no es finito o pasa del billón)', () => {
  let s = 99;
  const azar = (n) => ((s = (Math.imul(s, 1103515245) + 12345) >>> 0), s % n);
  const piezas = ['0', '1', '5', '9', '12', '007', '.', ',', ',', '-', '+', 'e', 'E', 'e-', ' ', '\u00a0', '\t',
    '$', 'Bs', 'abc', 'Infinity', '1.234', '99999999999999999999', '.5', '\u2003', 'x', '\n'];
  const textos = ['', '12,5', '7 $', '0,75', 'abc', '-3', '1.234,56', '1,2,3', '  4.5kg', 'Infinity', '-Infinity', '1e400', '∞'];
  while (textos.length < N) {
    let t = '';
    for (let k = azar(7); k >= 0; k--) t += piezas[azar(piezas.length)];
    textos.push(t);
  }
  const leidos = lote('domain/dinero/leerMonto', { textos });
  const oraculo = (t) => {
    const v = parseFloat(t.replace(',', '.'));
    return Number.isFinite(v) && Math.abs(v) <= 1e12 ? v : 0;
  };
  const distintos = textos
    .map((t, i) => [t, leidos[i], oraculo(t)])
    .filter(([, a, b]) => JSON.stringify(a) !== JSON.stringify(b));
  assert.deepEqual(distintos.slice(0, 10), []);
});
