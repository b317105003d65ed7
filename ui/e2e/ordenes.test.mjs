import { test } from 'node:test';
import assert from 'node:assert/strict';
import { AHORA, CFG_MECANICA, DIA, captura, nuevaPagina, ordenesDe, usarServidorYNavegador } from './apoyo.mjs';

const uso = usarServidorYNavegador();

const ORDENES = [
  {
    id: AHORA - 3 * DIA,
    nro: 'T-0007',
    ts: AHORA - 3 * DIA,
    estado: 'listo',
    cliente: { nombre: 'Carla Muestra', tel: '0414-1234567' },
    equipo: {
      tipo: 'vehiculo',
      marca: 'Toyota',
      modelo: 'Corolla 2009',
      serial: 'AB123CD',
      km: '186.500',
      clave: '',
      falla: 'Ruido al frenar',
    },
    promesa: Date.parse('2026-12-14T18:00:00-04:00'),
    mo: [{ id: 1, desc: 'Cambio de pastillas', modo: 'fijo', horas: 0, precio: 20 }],
    rep: [],
    abonos: [{ monto: 5, metodo: 'pm', ts: AHORA - 3 * DIA }],
    notas: '',
    fotos: [],
  },
  {
    id: AHORA - 9 * DIA,
    nro: 'T-0012',
    ts: AHORA - 9 * DIA,
    estado: 'entregado',
    entregadoTs: AHORA - 8 * DIA,
    cliente: { nombre: 'Luis Pérez', tel: '0424-7654321' },
    equipo: { tipo: 'moto', marca: 'Bera', modelo: 'SBR', serial: '', km: '', clave: '', falla: 'No arranca' },
    promesa: null,
    mo: [{ id: 2, desc: 'Carburador', modo: 'fijo', horas: 0, precio: 15 }],
    rep: [],
    abonos: [{ monto: 15, metodo: 'efectivo', ts: AHORA - 8 * DIA }],
    notas: '',
    fotos: [],
  },
];

async function abrirOrdenes(opciones = {}) {
  const p = await nuevaPagina(uso.navegador, {
    reloj: true,
    almacen: { taller_cfg: CFG_MECANICA, taller_ordenes: JSON.stringify(ORDENES), ...opciones.almacen },
    ...opciones,
  });
  await p.goto(uso.servidor.url);
  await p.locator('[data-nav="ordenes"]').click();
  await p.locator('[data-screen="ordenes"]').waitFor();
  return p;
}

const filas = (p) => p.locator('.fila-orden .fila-titulo').allInnerTexts();

test('la lista: chips con sus cuentas, búsqueda, filas con promesa, estado y saldo', async () => {
  const p = await abrirOrdenes();
  assert.deepEqual(await p.locator('.chip').allInnerTexts(), [
    'Activas · 1',
    'Recibido · 0',
    'En diagnóstico · 0',
    'Esperando repuesto · 0',
    'En reparación · 0',
    'Listo para entregar · 1',
    'Entregado · 1',
    'Todas · 2',
  ]);
  assert.deepEqual(await filas(p), ['T-0007 · Carla Muestra']);
  const fila = p.locator('.fila-orden').first();
  assert.equal(await fila.locator('.fila-sub').innerText(), 'Toyota Corolla 2009 · AB123CD');
  assert.equal(await fila.locator('.promesa.vencida').innerText(), '⚠ entrega 14 dic');
  assert.equal(await fila.locator('.fila-total').innerText(), '$20.00');
  assert.equal(await fila.locator('.fila-debe').innerText(), 'debe $15.00');
  await captura(p, 'ordenes-lista');

  await p.locator('.chip', { hasText: 'Todas' }).click();
  assert.deepEqual(await filas(p), ['T-0007 · Carla Muestra', 'T-0012 · Luis Pérez']);
  assert.equal(await p.locator('.fila-orden').nth(1).locator('.promesa').count(), 0);
  assert.equal(await p.locator('.fila-orden').nth(1).locator('.fila-pagado').innerText(), 'pagado ✓');
  await p.locator('.ordenes-buscar').fill('corolla');
  assert.deepEqual(await filas(p), ['T-0007 · Carla Muestra']);
  // Typed key by key as people say it: a phone without its dash, a name without accents.
  for (const [q, esperado] of [
    ['04247654321', ['T-0012 · Luis Pérez']],
    ['+58 424 765', ['T-0012 · Luis Pérez']],
    ['luis perez', ['T-0012 · Luis Pérez']],
  ]) {
    await p.locator('.ordenes-buscar').fill('');
    await p.locator('.ordenes-buscar').pressSequentially(q);
    await p.clock.runFor(1000); // the page's clock is held: let the typing settle
    await p.waitForFunction((n) => document.querySelectorAll('.fila-orden').length === n, esperado.length);
    assert.deepEqual(await filas(p), esperado, q);
  }
  await p.locator('.ordenes-buscar').fill('iphone');
  await p.locator('.ordenes-vacio').waitFor();
  assert.equal(
    await p.locator('.ordenes-vacio').innerText(),
    'No hay órdenes aquí. Crea la primera con el botón azul.',
  );
  assert.equal(
    await p.locator('.chip', { hasText: 'Todas' }).innerText(),
    'Todas · 2',
    'la búsqueda no cambia las cuentas',
  );
  assert.deepEqual(p.errores, []);
});

test('una orden nueva con un cliente anterior queda primera en Activas y abre su detalle; recorre los seis estados', async () => {
  const p = await abrirOrdenes();
  await p.locator('button', { hasText: 'Nueva orden' }).click();
  const modal = p.locator('[role="dialog"]');
  assert.equal(await modal.locator('.modal-titulo').innerText(), 'Nueva orden de servicio');
  assert.deepEqual(await modal.locator('.chips.tipos .chip').allInnerTexts(), [
    '🚗 Vehículo',
    '🏍️ Moto',
    '🧰 Otro equipo',
  ]);
  const crear = modal.locator('button', { hasText: '✓ Crear orden' });
  assert.equal(await crear.isDisabled(), true);

  await modal.getByPlaceholder('Nombre y apellido').fill('carl');
  const sugerencia = modal.locator('.sugerencia');
  assert.equal(await sugerencia.count(), 1);
  assert.equal(await sugerencia.innerText(), 'Carla Muestra\n0414-1234567 · Toyota Corolla 2009');
  await captura(p, 'ingreso-sugerencias');
  await sugerencia.click();
  assert.equal(await modal.getByPlaceholder('04XX-XXXXXXX').inputValue(), '0414-1234567');
  assert.equal(await modal.getByPlaceholder('Marca del equipo…').inputValue(), 'Toyota');
  assert.equal(await modal.getByPlaceholder('Modelo…').inputValue(), 'Corolla 2009');
  assert.equal(await modal.getByPlaceholder('Ej: 186.500').inputValue(), '', 'el kilometraje se toma de nuevo');
  assert.equal(await modal.locator('.equipo-previo.elegido').innerText(), '🚗 Toyota Corolla 2009 ✓\nPlaca: AB123CD');
  await modal.getByPlaceholder('Ej: 186.500').fill('190.200');
  assert.equal(await crear.isDisabled(), true, 'falta la falla');
  await modal.getByPlaceholder('Ej: no enciende, ruido al frenar, pantalla rota…').fill('Cambio de aceite');
  await captura(p, 'ingreso-lleno');
  await crear.click();

  const titulo = p.locator('.modal-titulo');
  await titulo.filter({ hasText: 'T-0013' }).waitFor();
  assert.equal(await titulo.innerText(), 'T-0013 · Carla Muestra');
  assert.equal(await p.locator('.modal-sub').innerText(), '🚗 Toyota Corolla 2009 · AB123CD · recibido 15/12/2026');
  assert.deepEqual((await filas(p))[0], 'T-0013 · Carla Muestra');
  const guardada = (await ordenesDe(p))[0];
  assert.equal(guardada.nro, 'T-0013');
  assert.deepEqual(guardada.equipo, {
    tipo: 'vehiculo',
    marca: 'Toyota',
    modelo: 'Corolla 2009',
    serial: 'AB123CD',
    km: '190.200',
    clave: '',
    falla: 'Cambio de aceite',
  });
  assert.equal(guardada.promesa, null);

  const paso = p.locator('.stepper-paso-texto');
  const avanzar = p.locator('.stepper-avanzar');
  const esperados = ['En diagnóstico', 'Esperando repuesto', 'En reparación', 'Listo para entregar', 'Entregado'];
  assert.equal(await paso.innerText(), 'paso 1 de 6');
  for (const [i, estado] of esperados.entries()) {
    assert.equal(await avanzar.innerText(), `Avanzar a "${estado}" →`);
    await avanzar.click();
    await p.locator('.stepper-paso-texto', { hasText: `paso ${i + 2} de 6` }).waitFor();
    assert.equal(await p.locator('.stepper-pie .badge').innerText(), estado);
  }
  await captura(p, 'detalle-entregado');
  assert.equal(await avanzar.count(), 0);
  const entregada = (await ordenesDe(p))[0];
  assert.equal(entregada.estado, 'entregado');
  assert.ok(entregada.entregadoTs >= AHORA && entregada.entregadoTs < AHORA + 60000);
  // Back to the first step: the delivery stamp stays.
  await p.locator('.stepper-paso[aria-label="Recibido"]').click();
  await paso.filter({ hasText: 'paso 1 de 6' }).waitFor();
  assert.equal((await ordenesDe(p))[0].entregadoTs, entregada.entregadoTs);
  assert.deepEqual(p.errores, []);
});

test('la fecha prometida se guarda a las 18:00 y vuelve la misma; la foto se reduce a 280 px', async () => {
  const p = await abrirOrdenes();
  await p.locator('.fila-orden').first().click();
  const fecha = p.locator('.fecha-promesa');
  assert.equal(await fecha.inputValue(), '2026-12-14');
  assert.equal(await p.locator('.hecho-promesa.vencida').count(), 1);
  assert.match(await p.locator('.hecho-promesa').innerText(), /⚠ vencida$/);
  await fecha.fill('2026-12-20');
  await fecha.press('Tab'); // stored once the field is left
  assert.equal((await ordenesDe(p))[0].promesa, Date.parse('2026-12-20T18:00:00-04:00'));
  assert.equal(await p.locator('.hecho-promesa.vencida').count(), 0);
  await p.locator('.modal-cerrar').click();
  assert.equal(await p.locator('.fila-orden .promesa').innerText(), 'entrega 20 dic');
  await p.reload();
  await p.locator('[data-nav="ordenes"]').click();
  await p.locator('.fila-orden').first().click();
  assert.equal(await p.locator('.fecha-promesa').inputValue(), '2026-12-20');
  await p.locator('.fecha-promesa').fill('');
  await p.locator('.fecha-promesa').press('Tab');
  assert.equal((await ordenesDe(p))[0].promesa, null);

  // The intake with a photo of 4000 × 3000 and one of 200 × 100, and a doubtful phone.
  await p.locator('.modal-cerrar').click();
  const imagen = async (w, h) =>
    Buffer.from(
      await p.evaluate(
        ([w, h]) => {
          const c = document.createElement('canvas');
          c.width = w;
          c.height = h;
          c.getContext('2d').fillRect(0, 0, w, h);
          return c.toDataURL('image/png').split(',')[1];
        },
        [w, h],
      ),
      'base64',
    );
  await p.locator('button', { hasText: 'Nueva orden' }).click();
  const modal = p.locator('[role="dialog"]');
  await modal.getByPlaceholder('Nombre y apellido').fill('Marta Gil');
  await modal.getByPlaceholder('04XX-XXXXXXX').fill('414123456');
  await modal.getByPlaceholder('Modelo…').fill('Fiesta');
  await modal.getByPlaceholder('Ej: no enciende, ruido al frenar, pantalla rota…').fill('Frenos');
  // What it looked like when it came in, typed key by key.
  await modal.getByPlaceholder('Ej: rayón en la tapa, pantalla astillada').pressSequentially('rayón en la puerta ');
  // What came with it: ticked in any order (one ticked twice is off again), and one more thing written.
  const recibido = modal.getByRole('group', { name: 'Recibido con' });
  for (const a of ['Documentos', 'Caucho de repuesto', 'Llaves', 'Caucho de repuesto'])
    await recibido.getByRole('button', { name: a }).click();
  assert.equal(await recibido.getByRole('button', { name: 'Llaves' }).getAttribute('aria-pressed'), 'true');
  await modal.getByPlaceholder('Otra cosa: estuche azul, 2 tornillos…').pressSequentially('gato hidráulico');
  await modal.locator('input[type="date"]').fill('2026-12-18');
  await modal
    .locator('input[type="file"]')
    .setInputFiles({ name: 'grande.png', mimeType: 'image/png', buffer: await imagen(4000, 3000) });
  await modal.locator('.foto-mini').waitFor();
  assert.equal(await modal.locator('.boton-foto').first().innerText(), 'Agregar otra foto (1 de 6)');
  // A file that is no picture adds nothing and takes nothing away.
  await modal
    .locator('input[type="file"]')
    .setInputFiles({ name: 'roto.png', mimeType: 'image/png', buffer: Buffer.from('no es imagen') });
  // Two more chosen at once, then the middle one taken out again.
  await modal.locator('input[type="file"]').setInputFiles([
    { name: 'b.png', mimeType: 'image/png', buffer: await imagen(300, 300) },
    { name: 'c.png', mimeType: 'image/png', buffer: await imagen(200, 100) },
  ]);
  await p.waitForFunction(() => document.querySelectorAll('[role="dialog"] .foto-mini').length === 3);
  await modal.getByRole('button', { name: 'Quitar la foto 2', exact: true }).click();
  assert.equal(await modal.locator('.foto-mini').count(), 2);
  await captura(p, 'ingreso-foto');
  await p.evaluate(() => (window.__respuesta = false));
  await modal.locator('button', { hasText: 'Crear e imprimir' }).click();
  assert.deepEqual(await p.evaluate(() => window.__preguntas), [
    'El teléfono no parece válido (ej. 0414-1234567). Se usa para avisar por WhatsApp. ¿Guardar de todos modos?',
  ]);
  assert.equal((await ordenesDe(p)).length, 2, 'rechazar deja el formulario abierto y sin cambios');
  await p.evaluate(() => (window.__respuesta = true));
  await modal.locator('button', { hasText: 'Crear e imprimir' }).click();
  await p.locator('.modal-titulo', { hasText: 'T-0013 · Marta Gil' }).waitFor();
  const nueva = (await ordenesDe(p))[0];
  assert.equal(nueva.cliente.tel, '414123456');
  assert.equal(nueva.promesa, Date.parse('2026-12-18T18:00:00-04:00'));
  assert.equal(nueva.equipo.tipo, 'vehiculo');
  assert.equal(nueva.fotos.length, 2);
  assert.match(nueva.fotos[0], /^data:image\/jpeg;base64,/);
  const medida = (url) =>
    p.evaluate(
      (u) =>
        new Promise((ok) => {
          const i = new Image();
          i.onload = () => ok([i.naturalWidth, i.naturalHeight]);
          i.src = u;
        }),
      url,
    );
  assert.deepEqual(await medida(nueva.fotos[0]), [280, 210]);
  assert.deepEqual(await medida(nueva.fotos[1]), [200, 100]);
  // Its large view has the same photo at 1280 px; a small picture has nothing larger.
  assert.deepEqual(await medida(nueva.fotosGrandes[0]), [1280, 960]);
  assert.equal(nueva.fotosGrandes[1], '');
  await p.waitForFunction(() => window.__impresiones.length === 1);
  assert.match(await p.evaluate(() => window.__impresiones[0]), /Comprobante de recepción.*T-0013/);
  assert.equal(nueva.equipo.estadoFisico, 'rayón en la puerta');
  const recibo = await p.evaluate(() => window.__recibos[0]);
  assert.deepEqual(recibo.slice(recibo.indexOf('Estado al recibir:'), recibo.indexOf('Estado al recibir:') + 2), [
    'Estado al recibir:',
    'rayón en la puerta',
  ]);
  assert.deepEqual(nueva.equipo.recibidoCon, ['Llaves', 'Documentos', 'gato hidráulico']);
  assert.deepEqual(recibo.slice(recibo.indexOf('Recibido con:'), recibo.indexOf('Recibido con:') + 2), [
    'Recibido con:',
    'Llaves, Documentos, gato hidráulico',
  ]);

  // A small photo is not enlarged.
  const chica = await p.evaluate(
    async (b64) => {
      const { comprimirImg } = window.__voraPruebas;
      const blob = await (await fetch('data:image/png;base64,' + b64)).blob();
      return comprimirImg(blob);
    },
    (await imagen(200, 100)).toString('base64'),
  );
  assert.deepEqual(await medida(chica), [200, 100]);
  assert.deepEqual(p.errores, []);
});

test('las notas se guardan con cada tecla, tal como se escriben', async () => {
  const p = await abrirOrdenes();
  await p.locator('.fila-orden').first().click();
  await p.locator('.tab', { hasText: 'Notas' }).click();
  await p.locator('textarea.notas').pressSequentially('  pedir pastillas ');
  assert.equal((await ordenesDe(p))[0].notas, '  pedir pastillas ');
  await p.locator('.tab', { hasText: 'Resumen' }).click();
  assert.equal(await p.locator('.notas-texto').evaluate((e) => e.textContent), '  pedir pastillas ');
  assert.deepEqual(p.errores, []);
});
