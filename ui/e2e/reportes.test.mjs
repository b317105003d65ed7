import { test } from 'node:test';
import assert from 'node:assert/strict';
import { captura, CFG_MECANICA, digestDe, entrar, nuevaPagina, usarServidorYNavegador } from './apoyo.mjs';

const uso = usarServidorYNavegador();
const HOY = Date.parse('2026-12-15T10:00:00-04:00');
const DIA = 86400000;

const entregada = (id, ts, mo, pago, metodo) => ({
  id,
  nro: 'T-' + id,
  ts,
  estado: 'entregado',
  entregadoTs: ts,
  cliente: { nombre: 'C', tel: '' },
  equipo: { tipo: 'vehiculo' },
  mo: [{ precio: mo }],
  rep: [{ name: 'Filtro', precio: 10, costo: 6, qty: 1 }],
  abonos: [{ monto: pago, metodo, ts }],
});

test('reportes: 6 y 12 meses, el texto de una barra, el CSV y las metas', async () => {
  const p = await nuevaPagina(uso.navegador, {
    reloj: true,
    almacen: {
      taller_cfg: CFG_MECANICA,
      taller_pin: digestDe('2468'),
      taller_bcv: '100',
      taller_ordenes: JSON.stringify([
        entregada(1, HOY - DIA, 90, 100, 'zelle'),
        entregada(2, Date.parse('2026-11-10T10:00:00-04:00'), 40, 50, 'pm'),
        entregada(3, Date.parse('2026-03-10T10:00:00-04:00'), 0, 10, 'pm'),
      ]),
      taller_gastos: JSON.stringify([{ id: 1, ts: HOY - 2 * DIA, desc: 'Luz', monto: 20.5, method: 'pm' }]),
      taller_gastosfijos: JSON.stringify([{ id: 1, desc: 'Alquiler', monto: 300 }]),
    },
  });
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="home"]').waitFor();
  await entrar(p, 'Reportes');
  await p.locator('.tile').first().waitFor();
  assert.deepEqual(await p.locator('.tile-valor').allInnerTexts(), [
    '$73.50\n▲ +67%',
    '+$79.50\n▲ +59%',
    '$100.00\n▲ +100%',
    '$100.00',
  ]);
  // A bar's hover text, and every chart named for assistive technology.
  assert.equal(
    await p.locator('svg[aria-label="Flujo de caja mensual"] rect title').nth(10).textContent(),
    'Dic · Entró $100.00',
  );
  assert.equal(await p.locator('svg[role="img"]').count(), 3);
  assert.equal(await p.locator('svg[aria-label="Flujo de caja mensual"] .grafico-mes').count(), 6);
  assert.equal(await p.locator('.metas input[aria-label="Margen"]').inputValue(), '92'); // (150 − 12) / 150, rounded
  await p.getByRole('button', { name: '12 meses' }).click();
  assert.equal(await p.locator('svg[aria-label="Flujo de caja mensual"] .grafico-mes').count(), 12);
  assert.equal(await p.locator('.metas input[aria-label="Margen"]').inputValue(), '89'); // March enters the window
  // The CSV through the host's save dialog.
  await p.getByRole('button', { name: '⬇ CSV' }).click();
  await p.waitForFunction(() => sessionStorage.getItem('vora-guardados'));
  const [csv] = await p.evaluate(() => JSON.parse(sessionStorage.getItem('vora-guardados')));
  assert.equal(csv.name, 'VORA-taller-reportes-12meses.csv');
  const lineas = csv.text.split('\n');
  assert.equal(lineas[0], 'Mes,Ventas USD,Costo repuestos USD,Gastos USD,Ganancia neta USD,Entro (cobrado) USD');
  assert.equal(lineas.length, 13);
  assert.equal(lineas[1], 'Ene,0,0,0,0,0');
  assert.equal(lineas[3], 'Mar,10,6,0,4,10');
  assert.equal(lineas[12], 'Dic,100,6,20.5,73.5,100');
  assert.ok(!csv.text.endsWith('\n'));
  // Goals: a target with a typed margin; the thresholds stored as numbers.
  await p.locator('.metas input[aria-label="Margen"]').fill('40');
  await p.getByLabel('Ganancia que quieres al mes ($)').fill('500');
  assert.deepEqual(await p.locator('.metas-valor').allTextContents(), ['$2.000.00', '$64.52']);
  await p.getByRole('button', { name: 'usar real (89%)' }).click();
  assert.equal(await p.locator('.metas input[aria-label="Margen"]').inputValue(), '89');
  await p.getByLabel('Amarillo desde').fill('25');
  await p.locator('.metas .reporte-sub', { hasText: 'Bajo 25% = 🔴 · 25–35% = 🟡 · sobre 35% = 🟢' }).waitFor();
  await captura(p, 'reportes');
  assert.deepEqual(p.errores, []);
});

// A month where the net is exactly 0 draws no net segment and the cost keeps its
// 40 %; a year of big figures keeps every axis label inside its card.
test('reportes: el reparto mide lo que dice y las etiquetas grandes caben', async () => {
  const orden = (id, mo, precio, costo) => ({
    ...entregada(id, HOY - DIA, mo, 0, 'pm'),
    rep: [{ name: 'Pieza', precio, costo, qty: 1 }],
    abonos: [],
  });
  const abrir = async (ordenes, gastos) => {
    const p = await nuevaPagina(uso.navegador, {
      reloj: true,
      almacen: {
        taller_cfg: CFG_MECANICA,
        taller_pin: digestDe('2468'),
        taller_bcv: '100',
        taller_ordenes: JSON.stringify(ordenes),
        taller_gastos: JSON.stringify(gastos),
      },
    });
    await p.goto(uso.servidor.url);
    await p.locator('[data-screen="home"]').waitFor();
    // The balance first: its styles are on the page when the reports are drawn.
    await entrar(p, 'Balance');
    await p.locator('[data-screen="balance"] .neta').waitFor();
    await p.locator('[data-nav="reportes"]').click();
    await p.locator('.tile').first().waitFor();
    return p;
  };
  const p = await abrir([orden(1, 60, 40, 40)], [{ id: 1, ts: HOY - DIA, desc: 'Luz', monto: 60, method: 'pm' }]);
  const anchos = await p.evaluate(() => {
    const w = (s) => document.querySelector(s).getBoundingClientRect().width;
    return { todo: w('.reparto'), costo: w('.reparto .costo'), neta: w('.reparto .neta') };
  });
  assert.equal(anchos.neta, 0);
  assert.ok(Math.abs(anchos.costo / anchos.todo - 0.4) < 0.005, JSON.stringify(anchos));
  assert.deepEqual(p.errores, []);

  const q = await abrir([orden(1, 1622249, 0, 0)], []);
  await q.getByRole('button', { name: '12 meses' }).click();
  await q.locator('.grafico-eje', { hasText: 'k' }).first().waitFor();
  const fuera = await q.evaluate(() =>
    [...document.querySelectorAll('.grafico')].flatMap((g) => {
      const tarjeta = g.closest('.reporte-tarjeta').getBoundingClientRect();
      return [...g.querySelectorAll('.grafico-eje')]
        .filter((t) => t.getBoundingClientRect().left < tarjeta.left)
        .map((t) => t.textContent);
    }),
  );
  assert.deepEqual(fuera, []);
  const etiquetas = await q.locator('.grafico-eje').allTextContents();
  assert.ok(etiquetas.includes('$1622.2k'), etiquetas.join(' '));
  await captura(q, 'reportes-grandes');
  assert.deepEqual(q.errores, []);
});
