import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  almacenDe,
  captura,
  CFG_MECANICA,
  digestDe,
  entrar,
  nuevaPagina,
  ordenesDe,
  usarServidorYNavegador,
} from './apoyo.mjs';

const uso = usarServidorYNavegador();

const orden = (id, nombre, tel, dia, extra = {}) => ({
  id,
  nro: 'T-000' + id,
  ts: Date.parse(`2026-12-${String(dia).padStart(2, '0')}T10:00:00-04:00`),
  estado: 'listo',
  cliente: { nombre, tel },
  equipo: { tipo: 'vehiculo', marca: 'Toyota', modelo: 'Corolla', serial: 'AB123CD', falla: 'Frenos' },
  mo: [{ id: 1, desc: 'Frenos', precio: 20 }],
  rep: [{ id: 2, name: 'Pastilla', costo: 10, margen: 30, precio: 13, qty: 1, repId: 7 }],
  abonos: [],
  ...extra,
});

const ORDENES = [
  orden(4, '<img src=x onerror="window.__hackeado=1">Ana', '04141234567', 14),
  orden(3, 'Ana', '0414-1234567', 12),
  orden(2, 'Beto', '', 10, { abonos: [{ monto: 33, metodo: 'efectivo', ts: 1 }] }),
  orden(1, 'Roberto', '0412-5555555', 8),
];

test('clientes: buscar, abrir la ficha, corregir el teléfono y fusionar; las órdenes siguen', async () => {
  const p = await nuevaPagina(uso.navegador, {
    almacen: { taller_cfg: CFG_MECANICA, taller_ordenes: JSON.stringify(ORDENES) },
  });
  await p.goto(uso.servidor.url);
  await p.locator('[data-nav="clientes"]').click();
  const filas = p.locator('.fila-cliente');
  await filas.first().waitFor();
  assert.equal(await filas.count(), 4);
  assert.deepEqual(await p.locator('.fila-cliente .cliente-linea').allTextContents(), [
    '04141234567 · 1 orden · última: 14/12/2026',
    '0414-1234567 · 1 orden · última: 12/12/2026',
    'sin teléfono · 1 orden · última: 10/12/2026',
    '0412-5555555 · 1 orden · última: 8/12/2026',
  ]);
  assert.deepEqual(await p.locator('.fila-cliente .badge').allTextContents(), [
    'debe $33.00',
    'debe $33.00',
    'solvente ✓',
    'debe $33.00',
  ]);
  // Record text is shown as text, never run.
  assert.equal(await p.evaluate(() => window.__hackeado), undefined);
  await p.getByPlaceholder('Buscar cliente…').fill('ana');
  assert.equal(await filas.count(), 2);
  await captura(p, 'clientes-lista');

  // The second Ana's phone written as the first's: one customer with both orders.
  await filas.nth(1).click();
  const ficha = p.locator('[role="dialog"]');
  await ficha.getByText('Historial de trabajos').waitFor();
  assert.equal(await ficha.locator('.modal-sub').textContent(), '0414-1234567 · 1 trabajo');
  await ficha.getByRole('button', { name: '✎ Editar datos' }).click();
  await ficha.getByPlaceholder('Teléfono').fill('04141234567');
  await ficha.getByRole('button', { name: 'Guardar cambios' }).click();
  await ficha.locator('.modal-sub', { hasText: '04141234567 · 2 trabajos' }).waitFor();
  assert.deepEqual(
    (await ordenesDe(p)).map((o) => o.cliente.tel),
    ['04141234567', '04141234567', '', '0412-5555555'],
  );
  assert.equal(await p.evaluate(() => window.__preguntas.length), 0);
  await captura(p, 'clientes-ficha');
  await ficha.getByRole('button', { name: 'Cerrar' }).click();

  // Roberto merged into Beto, who has no phone: his order loses it.
  await p.getByPlaceholder('Buscar cliente…').fill('');
  await filas.filter({ hasText: 'Beto' }).click();
  await ficha.getByRole('button', { name: '⇄ Fusionar' }).click();
  await ficha.locator('.candidatos li', { hasText: 'Roberto · 0412-5555555' }).getByRole('button').click();
  await ficha.locator('.modal-sub', { hasText: 'sin teléfono · 2 trabajos' }).waitFor();
  assert.deepEqual(await p.evaluate(() => window.__preguntas), [
    '¿Fusionar "Roberto" con "Beto"? Sus órdenes pasan a este cliente y no se pueden separar después.',
  ]);
  const tras = await ordenesDe(p);
  assert.deepEqual(tras[3].cliente, { nombre: 'Beto', tel: '' });
  assert.deepEqual(tras[3].rep, ORDENES[3].rep); // the rest of the order as it was
  assert.deepEqual(p.errores, []);
});

test('repuestos: agregar, corregir el stock y quitar; la línea de una orden no cambia', async () => {
  const p = await nuevaPagina(uso.navegador, {
    almacen: {
      taller_cfg: CFG_MECANICA,
      taller_pin: digestDe('2468'),
      taller_ordenes: JSON.stringify([ORDENES[1]]),
      taller_repuestos: JSON.stringify([{ id: 7, name: 'Pastilla', costo: 10, stock: 5, margen: 30 }]),
    },
  });
  await p.goto(uso.servidor.url);
  await entrar(p, 'Repuestos');
  await p.locator('[data-screen="repuestos"] .fila-repuesto').first().waitFor();
  assert.equal(await p.locator('.aviso-stock').count(), 0);
  // Typing a cost and a margin lights the chip.
  await p.getByLabel('Costo $').fill('10');
  await p.getByLabel('Margen %').fill('50');
  await p.locator('.chip-semaforo', { hasText: '33% · ajustado' }).waitFor();
  await p.getByLabel('Margen %').fill('60');
  await p.locator('.chip-semaforo', { hasText: '38% · margen sano' }).waitFor();
  // A bad cost adds nothing and says nothing.
  await p.getByLabel('Nombre del repuesto').fill('Filtro');
  await p.getByLabel('Costo $').fill('1e400');
  await p.getByRole('button', { name: 'Agregar' }).click();
  assert.equal(await p.locator('.fila-repuesto').count(), 1);
  await p.getByLabel('Costo $').fill('4');
  await p.getByLabel('Margen %').fill('');
  await p.getByRole('button', { name: 'Agregar' }).click();
  await p.locator('.aviso-stock.rojo', { hasText: '1 agotado — conviene reponer' }).waitFor();
  assert.equal(await p.getByLabel('Nombre del repuesto').inputValue(), '');
  const nuevo = p.locator('.fila-repuesto').first();
  assert.match(
    await nuevo.locator('.repuesto-linea').textContent(),
    /^costo \$4\.00 · margen 30% \(general\) → vende \$5\.20 \(Bs [\d.]+\)$/,
  );
  await nuevo.getByRole('button', { name: 'Quitar uno' }).click();
  assert.equal(await nuevo.locator('.badge').textContent(), 'agotado');
  await nuevo.getByRole('button', { name: 'Sumar uno' }).click();
  await nuevo.locator('.badge', { hasText: 'quedan 1' }).waitFor();
  await p.locator('.aviso-stock.ambar', { hasText: '1 con poco stock — conviene reponer' }).waitFor();
  await captura(p, 'repuestos');
  // The item an order took its line from goes; the order's line stays as it was.
  const antes = (await ordenesDe(p))[0].rep;
  await p.locator('.fila-repuesto', { hasText: 'Pastilla' }).getByRole('button', { name: 'Eliminar' }).click();
  await p.locator('.fila-repuesto', { hasText: 'Pastilla' }).waitFor({ state: 'detached' });
  assert.deepEqual(await p.evaluate(() => window.__preguntas), [
    '¿Eliminar este repuesto del inventario? No afecta las órdenes ya guardadas.',
  ]);
  assert.deepEqual((await ordenesDe(p))[0].rep, antes);
  assert.equal(JSON.parse((await almacenDe(p)).taller_repuestos).length, 1);
  assert.deepEqual(p.errores, []);
});
