import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  AHORA,
  CFG_MECANICA,
  DIA,
  captura,
  nuevaPagina,
  ordenesDe,
  usarServidorYNavegador,
  valorDe,
} from './apoyo.mjs';

const uso = usarServidorYNavegador();

const ORDEN = {
  id: AHORA - DIA,
  nro: 'T-0001',
  ts: AHORA - DIA,
  estado: 'reparacion',
  cliente: { nombre: 'Ana Gil', tel: '0414-1234567' },
  equipo: { tipo: 'vehiculo', marca: 'Ford', modelo: 'Fiesta', serial: '', km: '', clave: '', falla: 'Frenos' },
  promesa: null,
  mo: [],
  rep: [],
  abonos: [],
  notas: '',
  fotos: [],
};
const TRABAJOS = [
  { id: 1, name: 'Cambio de aceite', precio: 18.9 },
  { id: 2, name: 'Alineación', precio: 12 },
];
const INVENTARIO = [
  { id: 11, name: 'Filtro de aceite', costo: 6.5, stock: 2, margen: null },
  { id: 12, name: 'Bujía', costo: 3, stock: 0, margen: 50 },
];

async function abrirDetalle() {
  const p = await nuevaPagina(uso.navegador, {
    reloj: true,
    almacen: {
      taller_cfg: CFG_MECANICA,
      taller_ordenes: JSON.stringify([ORDEN]),
      taller_trabajos: JSON.stringify(TRABAJOS),
      taller_repuestos: JSON.stringify(INVENTARIO),
    },
  });
  await p.goto(uso.servidor.url);
  await p.locator('[data-nav="ordenes"]').click();
  await p.locator('.fila-orden').first().click();
  return p;
}

const inventario = async (p) => JSON.parse(await valorDe(p, 'taller_repuestos'));

test('una orden cobra trabajos del catálogo y por horas, repuestos del inventario y libres, y abonos en Bs y $', async () => {
  const p = await abrirDetalle();
  await p.locator('button', { hasText: 'Cargar el primer trabajo' }).click();
  const panel = p.locator('.panel-agregar');
  assert.equal(await panel.count(), 1, 'el panel de mano de obra se abre');
  await panel.locator('.trabajo', { hasText: 'Cambio de aceite' }).click();
  await panel.getByPlaceholder('Descripción (ej: soldadura del escape)').fill('Cambio de correa');
  await panel.locator('label', { hasText: 'Por horas ($10.00/h)' }).click();
  await panel.getByPlaceholder('Horas').fill('2,5');
  assert.equal(await panel.locator('.vista-previa').innerText(), '= $25.00 de mano de obra');
  await panel.locator('button', { hasText: 'Agregar' }).last().click();
  assert.equal(await panel.getByPlaceholder('Horas').inputValue(), '', 'los campos se vacían');
  assert.deepEqual(await p.locator('.seccion-lineas').first().locator('.linea-texto').allInnerTexts(), [
    'Cambio de aceite',
    'Cambio de correa (2.5h × $10.00)',
  ]);
  assert.equal(await p.locator('h3', { hasText: 'Mano de obra —' }).innerText(), 'Mano de obra — $43.90');

  await p.locator('button', { hasText: 'Agregar repuesto' }).click();
  const rep = p.locator('.panel-agregar').last();
  const picker = rep.locator('select');
  assert.deepEqual(await picker.locator('option').allInnerTexts(), [
    'Elige un repuesto…',
    'Filtro de aceite · stock 2 · vende $8.45',
    'Bujía · stock 0 · vende $4.50',
  ]);
  assert.equal(await picker.locator('option').nth(2).isDisabled(), true);
  assert.equal(await rep.locator('button', { hasText: 'Agregar' }).first().isDisabled(), true);
  await picker.selectOption('11');
  await rep.locator('button', { hasText: 'Agregar' }).first().click();
  assert.equal(await picker.locator('option').nth(1).innerText(), 'Filtro de aceite · stock 1 · vende $8.45');
  assert.equal(await picker.inputValue(), '');
  assert.equal((await inventario(p))[0].stock, 1);

  await rep.getByPlaceholder('Nombre del repuesto').fill('Pin de carga');
  await rep.getByPlaceholder('Costo $').fill('2,5');
  assert.equal(await rep.getByPlaceholder('Margen % (30)').count(), 1);
  assert.equal(await rep.locator('.vista-previa').innerText(), 'Se venderá en $3.25 (costo $2.50 + 30% de ganancia)');
  await rep.locator('button', { hasText: 'Agregar' }).last().click();
  const lineasRep = p.locator('.seccion-lineas').nth(1).locator('.linea');
  assert.deepEqual(await lineasRep.locator('.linea-texto').allInnerTexts(), [
    'Filtro de aceite · costo $6.50 +30%',
    'Pin de carga · costo $2.50 +30%',
  ]);
  // "+" takes the last filter from stock; one more is refused with the line's name.
  await lineasRep.first().getByLabel('Uno más').click();
  assert.equal((await inventario(p))[0].stock, 0);
  await lineasRep.first().getByLabel('Uno más').click();
  await p.waitForFunction(() => window.__alertas.length === 1);
  assert.deepEqual(await p.evaluate(() => window.__alertas), [
    'No hay más stock de "Filtro de aceite". Ajústalo en la pantalla Repuestos.',
  ]);
  assert.equal(await lineasRep.first().locator('b').first().innerText(), '2');
  assert.equal(await p.locator('h3', { hasText: 'Repuestos —' }).innerText(), 'Repuestos — $20.15 · ganancia $4.65');
  await captura(p, 'detalle-trabajo');

  // Payments: 1000 Bs at 92.47, then dollars above the balance, accepted.
  await p.locator('.tab', { hasText: 'Pagos' }).click();
  assert.equal(
    await p.locator('.abonos .nota-suave').first().innerText(),
    'Sin abonos todavía. Registra cada pago parcial aquí.',
  );
  await p.getByPlaceholder('Monto').fill('1000');
  await p.getByLabel('Moneda').selectOption('BS');
  assert.equal(await p.locator('.entrada-abono .nota-suave').innerText(), 'Bs 1.000.00 ≈ $10.81 a tasa BCV');
  await p.locator('.paypick-boton', { hasText: 'Pago Móvil' }).click();
  await p.getByRole('button', { name: 'Abonar', exact: true }).click();
  assert.equal(await p.getByPlaceholder('Monto').inputValue(), '');
  // What was received, as the bank shows it: Bs 1.000.00, not its dollars back at the rate.
  assert.match(await p.locator('.abono .linea-texto').innerText(), /^Pago Móvil · 15\/12\/2026 · pagó Bs 1\.000\.00$/);
  // After a payment in bolivars, Zelle takes dollars by itself: the field says "$".
  await p.getByPlaceholder('Monto').fill('100');
  await p.locator('.paypick-boton', { hasText: 'Zelle' }).click();
  assert.equal(await p.getByLabel('Moneda').inputValue(), 'USD');
  assert.equal(await p.locator('.monto-signo').innerText(), '$');
  await p.getByRole('button', { name: 'Abonar', exact: true }).click();
  assert.deepEqual(await p.evaluate(() => window.__preguntas), [
    'El abono ($100.00) supera el saldo pendiente ($53.24). Se registrará solo el saldo.',
  ]);
  await p.locator('.barra-saldo .verde', { hasText: '✓ Cancelado' }).waitFor();
  assert.equal(await p.locator('.barra-saldo span').innerText(), 'Total $64.05 · Abonado $64.05');
  assert.equal(await p.locator('.tab', { hasText: 'Pagos' }).innerText(), 'Pagos · 2');
  assert.equal(await p.locator('.pie-total').innerText(), '$64.05');
  assert.equal(await p.locator('.pie-bs').innerText(), 'Bs 5.922.70');
  assert.equal(await p.locator('.chip-pagado').innerText(), 'pagado ✓');
  await captura(p, 'detalle-pagos');

  const o = (await ordenesDe(p))[0];
  assert.deepEqual(
    o.abonos.map((a) => [a.monto, a.metodo, a.curBs, a.bcv, a.bs]),
    [
      [10.81, 'pm', true, 92.47, 1000],
      [53.24, 'zelle', false, 92.47, undefined],
    ],
  );
  assert.deepEqual(
    o.rep.map((l) => [l.name, l.costo, l.margen, l.precio, l.qty, l.repId]),
    [
      ['Filtro de aceite', 6.5, 30, 8.45, 2, 11],
      ['Pin de carga', 2.5, 30, 3.25, 1, undefined],
    ],
  );

  // Removing a payment brings the balance back; the summary shows lines and chips.
  await p.locator('.abono').last().getByLabel('Quitar abono').click();
  assert.equal(await p.locator('.barra-saldo b').innerText(), 'Saldo $53.24 · Bs 4.923.10');
  await p.locator('.tab', { hasText: 'Resumen' }).click();
  assert.deepEqual(await p.locator('.tabla-lineas .renglon-texto').allInnerTexts(), [
    'Cambio de aceite',
    'Cambio de correa (2.5h × $10.00)',
    'Filtro de aceite ×2',
    'Pin de carga',
    'Mano de obra $43.90 · Repuestos $20.15 (+$4.65 de ganancia)',
  ]);
  assert.deepEqual(await p.locator('.chip-pago').allInnerTexts(), ['$10.81 · Pago Móvil · 15/12/2026']);
  assert.equal(await p.locator('.boton-debe').innerText(), 'debe $53.24 · abonar →');
  // Removing the inventory line gives its two units back.
  await p.locator('.renglon .enlace', { hasText: 'Editar →' }).click();
  await p.locator('.seccion-lineas').nth(1).locator('.linea').first().getByLabel('Quitar (devuelve el stock)').click();
  assert.equal((await inventario(p))[0].stock, 2);
  assert.deepEqual(p.errores, []);
});
