import { test } from 'node:test';
import assert from 'node:assert/strict';
import { captura, CFG_MECANICA, digestDe, entrar, nuevaPagina, usarServidorYNavegador } from './apoyo.mjs';

const uso = usarServidorYNavegador();
const HOY = Date.parse('2026-12-15T10:00:00-04:00');
const DIA = 86400000;

// One order ready today (charged, unpaid), one in progress promised for today at 18:00.
const ORDENES = [
  {
    id: 2,
    nro: 'T-0002',
    ts: HOY - 2 * DIA,
    estado: 'listo',
    cliente: { nombre: 'Ana', tel: '0414-1234567' },
    equipo: { tipo: 'vehiculo', marca: 'Ford', modelo: 'Ka' },
    mo: [{ id: 1, desc: 'Frenos', precio: 30 }],
    rep: [{ id: 2, name: 'Pastilla', costo: 10, margen: 30, precio: 13, qty: 1 }],
    abonos: [],
  },
  {
    id: 1,
    nro: 'T-0001',
    ts: HOY - DIA,
    estado: 'proceso',
    promesa: Date.parse('2026-12-15T18:00:00-04:00'),
    cliente: { nombre: 'Beto <b>negrita</b>', tel: '' },
    equipo: { tipo: 'moto', marca: 'Yamaha', modelo: 'BWS' },
    mo: [{ id: 1, desc: 'Aceite', precio: 10 }],
    abonos: [],
  },
];

test('gastos, entrega y cobro, cierre del día impreso, y el inicio que se mueve con ellos', async () => {
  const p = await nuevaPagina(uso.navegador, {
    reloj: true,
    almacen: {
      taller_cfg: CFG_MECANICA,
      taller_pin: digestDe('2468'),
      taller_bcv: '100',
      taller_ordenes: JSON.stringify(ORDENES),
    },
  });
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="home"] h1', { hasText: 'Bienvenido a tu taller 🔧' }).waitFor();
  const cifras = () => p.locator('.cifra-inicio .cifra-grande').allTextContents();
  assert.deepEqual(await cifras(), ['2', '$53.00', '$0.00']);
  assert.equal(await p.locator('.cifra-inicio .cifra-linea').first().textContent(), '1 lista para entregar');
  assert.equal(await p.locator('.proxima-linea').textContent(), 'Yamaha BWS · hoy 18:00');
  assert.equal(await p.locator('.boton-recordar').count(), 0); // no phone
  assert.equal(await p.locator('.proxima b').textContent(), 'T-0001');
  assert.equal(await p.locator('.guia').count(), 0);
  await captura(p, 'inicio');

  // Expenses: a fixed cost registered for the month and a one-off one.
  await entrar(p, 'Gastos');
  const agregarFijo = p.getByRole('button', { name: '＋ Agregar' });
  await p.getByLabel('Nuevo gasto fijo').fill('Alquiler del local');
  for (const malo of ['0', '-5', '1e400']) {
    await p.locator('.costo-campo input').first().fill(malo);
    assert.equal(await agregarFijo.isDisabled(), true, malo);
  }
  await p.locator('.costo-campo input').first().fill('300');
  await agregarFijo.click();
  await p.getByRole('button', { name: 'Registrar los 1 fijo(s) pendiente(s) de este mes · $300.00' }).click();
  await p.locator('.caja-bien', { hasText: '✓ Todos los gastos fijos de este mes ya están registrados.' }).waitFor();
  await p.getByLabel('Descripción').fill('<i>Bolsas</i>');
  await p.locator('.costo-campo input').nth(1).fill('5');
  await p.locator('.paypick-boton', { hasText: 'Zelle' }).click();
  await p.getByRole('button', { name: 'Registrar gasto' }).click();
  assert.deepEqual(await p.locator('.gasto .gasto-linea').allTextContents(), ['15 dic · Zelle', '15 dic · Gasto fijo']);
  assert.equal(await p.locator('.gasto b.texto-registro').first().textContent(), '<i>Bolsas</i>');
  assert.equal(await p.locator('.caja-mes .badge').textContent(), 'Total: $305.00');
  // Removing asks; a no keeps it; a yes moves it under the list, recoverable today.
  await p.evaluate(() => (window.__respuesta = false));
  await p.getByLabel('Borrar gasto').first().click();
  assert.deepEqual(await p.evaluate(() => window.__preguntas), [
    '¿Borrar el gasto "<i>Bolsas</i>" de $5.00? Podrás recuperarlo hoy, debajo de la lista.',
  ]);
  assert.equal(await p.locator('.gasto:not(.borrado)').count(), 2);
  await p.evaluate(() => (window.__respuesta = true));
  await p.getByLabel('Borrar gasto').first().click();
  await p.locator('.gasto.borrado', { hasText: 'Bolsas' }).waitFor();
  assert.equal(await p.locator('.caja-mes .badge').textContent(), 'Total: $300.00');
  await captura(p, 'gastos-borrado');
  await p.locator('.gasto.borrado').getByRole('button', { name: 'Recuperar' }).click();
  await p.locator('.gasto.borrado').waitFor({ state: 'detached' });
  assert.equal(await p.locator('.caja-mes .badge').textContent(), 'Total: $305.00');
  await p.evaluate(() => (window.__preguntas = []));
  await captura(p, 'gastos');

  // The ready order is charged in full and delivered.
  await p.locator('[data-nav="ordenes"]').click();
  await p.locator('.chip', { hasText: 'Todas' }).click();
  await p.locator('.fila-orden', { hasText: 'T-0002' }).click();
  await p.locator('.tab', { hasText: 'Pagos' }).click();
  await p.getByPlaceholder('Monto').fill('43');
  await p.locator('.paypick-boton', { hasText: 'Pago Móvil' }).click();
  await p.getByLabel('Moneda').selectOption('USD'); // $43 sent by Pago Móvil
  await p.getByRole('button', { name: 'Abonar', exact: true }).click();
  await p.locator('.stepper-avanzar').click();
  await p.getByRole('button', { name: 'Cerrar' }).click();

  // The day's closing: figures, generated twice (one record), printed.
  await p.locator('[data-nav="cierre"]').click();
  await p.locator('[data-screen="cierre"] .balance-titulo').first().waitFor();
  assert.equal(await p.locator('.periodo.activo').textContent(), 'Hoy');
  // The screen is titled as the menu names it; the count agrees with its noun.
  assert.equal(await p.locator('[data-screen="cierre"] .h-titulo').textContent(), 'Cierre del día');
  assert.equal(await p.locator('.balance-titulo').first().textContent(), 'Trabajo entregado (1 orden)');
  assert.equal(await p.locator('.neta b').textContent(), '$-272.00');
  const filas = await p.evaluate(() =>
    [...document.querySelectorAll('.balance-fila')].map(
      (f) => f.children[0].textContent + ' | ' + f.children[1].textContent,
    ),
  );
  assert.deepEqual(filas.slice(0, 5), [
    'Mano de obra | $30.00',
    'Repuestos (venta) | $13.00',
    'Costo de esos repuestos | − $10.00',
    'Ganancia en repuestos | $3.00',
    'Gastos del período | − $305.00',
  ]);
  assert.ok(filas.includes('Cobrado en el período | $43.00 · Bs 4.300.00'), filas.join(' / '));
  assert.ok(filas.includes('\u00a0\u00a0\u00a0Pago Móvil | $43.00'), filas.join(' / '));
  await p.getByRole('button', { name: '✓ Generar cierre del día' }).click();
  // The cash count: money by method as it came in, and the drawer typed key by key.
  const arqueo = p.locator('.arqueo');
  const filasArqueo = () =>
    arqueo
      .locator('.balance-fila')
      .evaluateAll((fs) => fs.map((f) => f.children[0].textContent + ' | ' + f.children[1].textContent));
  assert.deepEqual(await filasArqueo(), [
    'Pago Móvil | $43.00',
    'Zelle | $0.00',
    '\u00a0\u00a0\u00a0gastos pagados | − $5.00',
    'Efectivo esperado en caja | $0.00',
  ]);
  await arqueo.getByLabel('Contado en caja (Bs)').click();
  await p.keyboard.type('2.000');
  await arqueo.locator('.aviso-monto').waitFor();
  assert.match(await arqueo.locator('.aviso-monto').textContent(), /^Se leerá como Bs 2\.00\./);
  for (let i = 0; i < 5; i++) await p.keyboard.press('Backspace');
  await p.keyboard.type('20,5');
  await arqueo.getByLabel('Contado en caja ($)').click();
  await p.keyboard.type('0,00');
  await arqueo.locator('.balance-fila', { hasText: 'sobran Bs 20.50' }).waitFor();
  assert.deepEqual((await filasArqueo()).slice(4), [
    'Diferencia en $ | cuadra ✓',
    'Diferencia en Bs | sobran Bs 20.50',
  ]);
  await p.getByRole('button', { name: '✓ Cierre de hoy generado — actualizar' }).click();
  await p.evaluate(() => window.__voraPruebas.vaciarAlmacen());
  const almacen = await p.evaluate(() => JSON.parse(sessionStorage.getItem('vora-almacen')));
  const lista = JSON.parse(almacen.taller_cierres);
  assert.equal(lista.length, 1);
  assert.deepEqual(Object.keys(lista[0]), [
    'ts',
    'entregas',
    'totMO',
    'totRep',
    'costoRep',
    'gastos',
    'neta',
    'cobrado',
    'arqueo',
    'contadoUsd',
    'contadoBs',
    'porMetodo', // what its paper showed, for a reprint that is the same paper
  ]);
  assert.equal(lista[0].neta, -272);
  assert.equal(lista[0].contadoBs, 20.5);
  await p.getByRole('button', { name: 'Imprimir cierre' }).click();
  await p.waitForFunction(() => window.__recibos.length === 1);
  const recibo = await p.evaluate(() => window.__recibos[0]);
  assert.ok(recibo.includes('Cierre · Hoy'), recibo.join(' / '));
  assert.ok(recibo.includes('Día | 15/12/2026'), recibo.join(' / '));
  assert.ok(
    recibo.some((f) => /^Impreso \| 15\/12\/2026 \d\d:\d\d$/.test(f)),
    recibo.join(' / '),
  );
  assert.equal(await p.locator('[data-screen="cierre"] .balance-fecha').textContent(), 'Hoy, 15/12/2026');
  assert.ok(recibo.includes('Pago Móvil | $43.00'), recibo.join(' / '));
  assert.ok(recibo.includes('Diferencia Bs | sobran Bs 20.50'), recibo.join(' / '));
  await captura(p, 'cierre');
  // The kept closings, newest first: today's printed again as it was generated.
  const guardado = p.locator('.cierres-guardados li').first();
  assert.equal(await guardado.locator('b').textContent(), '15/12/2026');
  await guardado.scrollIntoViewIfNeeded();
  await captura(p, 'cierres-guardados');
  await guardado.getByRole('button', { name: 'Reimprimir' }).click();
  await p.waitForFunction(() => window.__recibos.length === 2);
  const otraVez = await p.evaluate(() => window.__recibos[1]);
  assert.ok(otraVez.includes('Cierre · 15/12/2026'), otraVez.join(' / '));
  assert.ok(
    otraVez.some((f) => /^Generado \| 15\/12\/2026 \d\d:\d\d$/.test(f)),
    otraVez.join(' / '),
  );
  assert.ok(otraVez.includes('Diferencia Bs | sobran Bs 20.50'), otraVez.join(' / '));

  // "Balance" opens on this month.
  await p.locator('[data-nav="balance"]').click();
  assert.equal(await p.locator('[data-screen="balance"] .periodo.activo').textContent(), 'Este mes');

  // Home follows: one order less, nothing owed by Ana, money in today; after 18:00 the promise is late.
  await p.locator('[data-nav="home"]').click();
  assert.deepEqual(await cifras(), ['1', '$10.00', '$43.00']);
  assert.equal(await p.locator('.cifra-inicio .cifra-linea').first().textContent(), '0 listas para entregar');
  await p.clock.runFor(8 * 3600000 + 60000);
  await p.locator('[data-nav="ordenes"]').click();
  await p.locator('[data-nav="home"]').click();
  assert.equal(
    await p.locator('.vencidas').evaluate((e) => e.firstChild.textContent),
    '⚠ 1 orden con la entrega vencida: T-0001. Avísales o ajusta la fecha.',
  );
  // The late order opens from the home screen.
  await p.getByRole('button', { name: 'Abrir T-0001' }).click();
  await p.locator('[role="dialog"] .modal-titulo', { hasText: 'T-0001' }).waitFor();
  await p.keyboard.press('Escape');
  assert.deepEqual(p.errores, []);
});

test('las filas del inicio y el historial de un cliente abren su orden', async () => {
  const p = await nuevaPagina(uso.navegador, {
    reloj: true,
    almacen: { taller_cfg: CFG_MECANICA, taller_ordenes: JSON.stringify(ORDENES) },
  });
  await p.goto(uso.servidor.url);
  // An upcoming delivery, by click and by keyboard.
  await p.locator('.proxima-textos', { hasText: 'T-0001' }).click();
  await p.locator('[role="dialog"] .modal-titulo', { hasText: 'T-0001' }).waitFor();
  await p.keyboard.press('Escape');
  await p.locator('[data-nav="home"]').click();
  await p.locator('.lista-textos', { hasText: 'T-0002' }).focus();
  await p.keyboard.press('Enter');
  await p.locator('[role="dialog"] .modal-titulo', { hasText: 'T-0002' }).waitFor();
  await p.keyboard.press('Escape');
  // A job in a customer's history.
  await p.locator('[data-nav="clientes"]').click();
  await p.locator('.fila-cliente', { hasText: 'Ana' }).click();
  await p.locator('.historial-textos', { hasText: 'T-0002' }).click();
  await p.locator('[data-screen="ordenes"]').waitFor();
  await p.locator('[role="dialog"] .modal-titulo', { hasText: 'T-0002' }).waitFor();
  assert.deepEqual(p.errores, []);
});

// The drawer typed at 23:59:50 on Tuesday the 15th, the closing generated and the
// paper printed two seconds past midnight from the screen that still shows the day:
// both are the 15th's. Right after, the screen moves to Wednesday and says so.
test('un cierre hecho pasada la medianoche es del día que se veía, y la pantalla pasa al nuevo', async () => {
  const pago = { monto: 20, metodo: 'efectivo', ts: HOY };
  const entregada = { ...ORDENES[0], estado: 'entregado', entregadoTs: HOY, abonos: [pago] };
  const abrirCierre = async () => {
    const p = await nuevaPagina(uso.navegador, {
      reloj: true,
      almacen: { taller_cfg: CFG_MECANICA, taller_pin: digestDe('2468'), taller_ordenes: JSON.stringify([entregada]) },
    });
    await p.clock.setSystemTime(new Date('2026-12-15T23:59:40-04:00'));
    await p.goto(uso.servidor.url);
    await entrar(p, 'Cierre del día');
    assert.equal(await p.locator('.balance-fecha').textContent(), 'Hoy, 15/12/2026');
    await p.clock.setSystemTime(new Date('2026-12-15T23:59:50-04:00'));
    await p.getByLabel('Contado en caja ($)').click();
    await p.keyboard.type('20');
    await p.locator('.balance-fila', { hasText: 'cuadra ✓' }).waitFor();
    await p.clock.setSystemTime(new Date('2026-12-16T00:00:02-04:00'));
    return p;
  };

  const p = await abrirCierre();
  await p.getByRole('button', { name: 'Imprimir cierre' }).click();
  await p.waitForFunction(() => window.__recibos.length === 1);
  const recibo = await p.evaluate(() => window.__recibos[0]);
  assert.ok(recibo.includes('Cierre · 15/12/2026'), recibo.join(' / '));
  assert.ok(recibo.includes('Día | 15/12/2026'), recibo.join(' / '));
  assert.ok(recibo.includes('Impreso | 16/12/2026 00:00'), recibo.join(' / '));
  assert.ok(recibo.includes('Mano de obra | $30.00'), recibo.join(' / '));
  assert.ok(recibo.includes('Diferencia $ | cuadra ✓'), recibo.join(' / '));
  // The screen has moved on: Wednesday's figures, no count, no closing, said once.
  await p.locator('.balance-movido').waitFor();
  assert.equal(
    await p.locator('.balance-movido').textContent(),
    'Ya es otro día: la pantalla pasó al 16/12/2026. Lo hecho antes de la medianoche quedó en su día.',
  );
  assert.equal(await p.locator('.balance-fecha').textContent(), 'Hoy, 16/12/2026');
  assert.equal(await p.getByLabel('Contado en caja ($)').inputValue(), '');
  assert.equal(await p.locator('.neta b').textContent(), '$0.00');
  await captura(p, 'cierre-medianoche');

  const q = await abrirCierre();
  await q.getByRole('button', { name: '✓ Generar cierre del día' }).click();
  await q.locator('.balance-movido').waitFor();
  // Wednesday has none yet; Tuesday's kept one holds the drawer as counted.
  await q.getByRole('button', { name: '✓ Generar cierre del día' }).waitFor();
  await q.evaluate(() => window.__voraPruebas.vaciarAlmacen());
  const almacen = await q.evaluate(() => JSON.parse(sessionStorage.getItem('vora-almacen')));
  const lista = JSON.parse(almacen.taller_cierres);
  assert.equal(lista.length, 1);
  assert.equal(lista[0].ts, Date.parse('2026-12-16T00:00:00-04:00') - 1);
  assert.equal(lista[0].contadoUsd, 20);
  assert.equal(lista[0].totMO, 30);
  const guardado = q.locator('.cierres-guardados li').first();
  assert.equal(await guardado.locator('b').textContent(), '15/12/2026');
  assert.deepEqual(p.errores, []);
  assert.deepEqual(q.errores, []);
});

test('la barra de mano de obra y repuestos mide lo que dicen sus leyendas', async () => {
  // $35 of labour and $5 of parts delivered this month: 87.5 % and 12.5 %.
  const entregada = {
    ...ORDENES[0],
    estado: 'entregado',
    entregadoTs: HOY - DIA,
    mo: [{ id: 1, desc: 'Frenos', precio: 35 }],
    rep: [{ id: 2, name: 'Pastilla', costo: 4, margen: 25, precio: 5, qty: 1 }],
  };
  const p = await nuevaPagina(uso.navegador, {
    reloj: true,
    almacen: { taller_cfg: CFG_MECANICA, taller_pin: digestDe('2468'), taller_ordenes: JSON.stringify([entregada]) },
  });
  await p.goto(uso.servidor.url);
  await p.locator('[data-nav="balance"]').click();
  await p.locator('[data-screen="balance"]').waitFor();
  if (await p.locator('[data-screen="balance"].bloqueo').count()) {
    await p.getByLabel('PIN', { exact: true }).fill('2468');
    await p.keyboard.press('Enter');
  }
  await p.locator('[data-screen="balance"] .mezcla-leyendas').waitFor();
  const mezcla = await p.locator('[data-screen="balance"]').evaluate((b) => ({
    mo: b.querySelector('.mezcla-mo').style.width,
    rep: b.querySelector('.mezcla-rep').style.width,
    leyendas: b.querySelector('.mezcla-leyendas').textContent,
  }));
  assert.equal(mezcla.leyendas, '🔧 Mano de obra 88%⚙️ Repuestos 13%');
  assert.deepEqual([mezcla.mo, mezcla.rep], ['88%', '13%']);
});

test('con muchas vencidas el inicio nombra ocho y un botón abre la lista de todas', async () => {
  const vencidas = Array.from({ length: 10 }, (_, i) => ({
    ...ORDENES[1],
    id: i + 1,
    nro: 'T-' + String(i + 1).padStart(4, '0'),
    promesa: HOY - (i + 1) * DIA,
  }));
  const p = await nuevaPagina(uso.navegador, {
    reloj: true,
    ancho: 1024,
    alto: 600,
    almacen: { taller_cfg: CFG_MECANICA, taller_ordenes: JSON.stringify([...vencidas, { ...ORDENES[0], id: 99 }]) },
  });
  await p.goto(uso.servidor.url);
  const caja = p.locator('.vencidas');
  await caja.waitFor();
  assert.equal(
    await caja.evaluate((e) => e.firstChild.textContent),
    '⚠ 10 ordenes con la entrega vencida: T-0001, T-0002, T-0003, T-0004, T-0005, T-0006, T-0007, T-0008 y 2 más. Avísales o ajusta la fecha.',
  );
  assert.equal(await caja.getByRole('button', { name: /^Abrir / }).count(), 8);
  await captura(p, 'inicio-muchas-vencidas');
  await caja.getByRole('button', { name: 'Ver las 10 vencidas' }).click();
  const chip = p.locator('[data-screen="ordenes"] .chip.activo');
  await chip.waitFor();
  assert.equal(await chip.textContent(), 'Vencidas · 10');
  assert.equal(await p.locator('.fila-orden').count(), 10);
  // Any other chip leaves it; the list of all of them is one click from home again.
  await p.locator('.chip', { hasText: 'Activas' }).click();
  assert.equal(await p.locator('.chip', { hasText: 'Vencidas' }).count(), 0);
  assert.deepEqual(p.errores, []);
});
