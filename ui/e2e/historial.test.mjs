import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  AHORA,
  CFG_MECANICA,
  DIA,
  captura,
  digestDe,
  entrar,
  nuevaPagina,
  ordenesDe,
  quieta,
  usarServidorYNavegador,
  valorDe,
} from './apoyo.mjs';

const uso = usarServidorYNavegador();
const PIN = digestDe('2468');

// An order stored before orders kept a history: it starts one with its next change.
const LISTA = {
  id: AHORA - 2 * DIA,
  nro: 'T-0007',
  ts: AHORA - 2 * DIA,
  estado: 'listo',
  cliente: { nombre: 'Carla Muestra', tel: '0414-1234567' },
  equipo: { tipo: 'vehiculo', marca: 'Toyota', modelo: 'Corolla', serial: '', km: '', clave: '', falla: 'Frenos' },
  promesa: null,
  mo: [{ id: 1, desc: 'Cambio de pastillas', modo: 'fijo', horas: 0, precio: 20 }],
  rep: [{ id: 2, repId: 9, name: 'Pastillas <b>Bosch</b>', costo: 10, margen: 30, precio: 13, qty: 1 }],
  abonos: [],
  notas: '',
  fotos: [],
};

async function abrir(almacen = {}) {
  const p = await nuevaPagina(uso.navegador, {
    reloj: true,
    almacen: {
      taller_cfg: CFG_MECANICA,
      taller_pin: PIN,
      taller_ordenes: JSON.stringify([LISTA]),
      taller_repuestos: JSON.stringify([{ id: 9, name: 'Pastillas', costo: 10, stock: 4, margen: null }]),
      ...almacen,
    },
  });
  await p.goto(uso.servidor.url);
  return p;
}

async function abrirOrden(p) {
  await p.locator('[data-nav="ordenes"]').click();
  await p.locator('.fila-orden', { hasText: 'T-0007' }).click();
  await p.locator('.modal-titulo', { hasText: 'T-0007' }).waitFor();
}

const historial = (p) => p.locator('.historial-evento').allInnerTexts();
const tab = (p, texto) => p.locator('.tab', { hasText: texto }).click();

test('el día de una orden queda en su historial; quitar un abono de una orden entregada pregunta y se anota', async () => {
  const p = await abrir();
  await abrirOrden(p);
  await p.context().route('https://wa.me/**', (r) => r.fulfill({ body: 'chat' }));

  await tab(p, 'Pagos');
  await p.getByPlaceholder('Monto').pressSequentially('33');
  await p.locator('.paypick-boton', { hasText: 'Pago Móvil' }).click();
  // Pago Móvil takes bolivars by itself; the owner may still say dollars.
  assert.equal(await p.getByLabel('Moneda').inputValue(), 'BS');
  await p.getByLabel('Moneda').selectOption('USD');
  await p.getByLabel('Referencia').pressSequentially('004512');
  await captura(p, 'abono-referencia');
  await p.keyboard.press('Enter');
  await p.locator('.linea.abono', { hasText: 'Ref. 004512' }).waitFor();
  await p.clock.runFor(60_000);
  const chat = p.waitForEvent('popup');
  await p.locator('.boton-wa').click();
  await chat;
  await p.locator('button', { hasText: 'Avanzar a "Entregado"' }).click();
  await p.locator('.pie-botones button', { hasText: 'Recibo' }).click();
  await p.waitForFunction(() => window.__recibos.length === 1);
  const recibo = await p.evaluate(() => window.__recibos[0]);
  assert.ok(recibo.includes('  Ref. Pago Móvil | 004512 · $33.00'), recibo.join('\n'));
  // The day's closing lists the reference under its order's number, never split as
  // "T-" and "0007" on two lines of the 76 mm column.
  await p.evaluate(() => {
    const antes = window.print;
    window.print = () => {
      const a = document.getElementById('print-area');
      a.style.cssText = 'display:block;position:absolute;left:0;top:0;width:76mm';
      window.__numeros = [...a.querySelectorAll('.rrow-nro')].map(
        (e) => `${e.textContent} ${e.getClientRects().length}`,
      );
      a.style.cssText = '';
      window.print = antes;
      window.dispatchEvent(new Event('afterprint'));
    };
    window.__voraPruebas.imprimirCierre({ periodo: 'hoy' });
  });
  await p.clock.runFor(100);
  assert.deepEqual(await p.evaluate(() => window.__numeros), ['T-0007 1']);

  await tab(p, 'Historial');
  assert.deepEqual(await historial(p), [
    '15/12 10:01\nImpreso: Recibo de servicio',
    '15/12 10:01\nPasó de Listo para entregar a Entregado',
    '15/12 10:01\nWhatsApp enviado: aviso de "Listo para entregar"',
    '15/12 10:00\nAbono recibido: $33.00 · Pago Móvil · Ref. 004512',
  ]);

  // Delivered: the stepper's earlier dot asks before moving it back; a no keeps it.
  await p.evaluate(() => (window.__respuesta = false));
  await p.locator('.stepper-paso[aria-label="Listo para entregar"]').click();
  assert.deepEqual(await p.evaluate(() => window.__preguntas), [
    'Esta orden ya fue entregada. ¿Volver a "Listo para entregar"? Quedará anotado en el historial.',
  ]);
  assert.equal((await ordenesDe(p))[0].estado, 'entregado');
  await p.evaluate(() => (window.__preguntas = []));

  // Delivered and paid: the trash asks first, naming the payment; a no keeps it.
  await tab(p, 'Pagos');
  await p.evaluate(() => (window.__respuesta = false));
  await p.getByLabel('Quitar abono').click();
  assert.deepEqual(await p.evaluate(() => window.__preguntas), [
    'Esta orden ya fue entregada. ¿Quitar el abono de $33.00 (Pago Móvil, 15/12/2026, ref. 004512)? Quedará anotado ' +
      'en el historial.',
  ]);
  assert.equal((await ordenesDe(p))[0].abonos.length, 1);
  await p.evaluate(() => (window.__respuesta = true));
  await p.getByLabel('Quitar abono').click();
  await p.locator('.nota-suave', { hasText: 'Sin abonos todavía' }).waitFor();
  await tab(p, 'Historial');
  assert.equal((await historial(p))[0], '15/12 10:01\nAbono quitado: $33.00 · Pago Móvil · Ref. 004512');
  // The part's name with markup is shown as typed, never as markup.
  await tab(p, 'Trabajo y repuestos');
  assert.equal(await p.locator('.seccion-lineas b', { hasText: '<b>' }).count(), 0);
  assert.ok((await p.locator('.modal-caja').innerText()).includes('Pastillas <b>Bosch</b>'));
  await tab(p, 'Historial');
  await quieta(p);
  await captura(p, 'orden-historial');
  const guardada = (await ordenesDe(p))[0];
  assert.equal(guardada.historial.length, 5);
  assert.deepEqual(p.errores, []);
});

test('los costos se ocultan en las órdenes hasta desbloquear el Administrador', async () => {
  const p = await abrir();
  await entrar(p, 'Administrador');
  const casilla = p.getByLabel('Ocultar costos y ganancias en las órdenes');
  assert.equal(await casilla.isChecked(), false);
  await casilla.check();
  await casilla.scrollIntoViewIfNeeded();
  await captura(p, 'admin-ocultar-costos');
  assert.equal(JSON.parse(await valorDe(p, 'taller_cfg')).ocultarCostos, true);

  // Unlocked: the owner still sees them.
  await abrirOrden(p);
  await tab(p, 'Trabajo y repuestos');
  assert.match(await p.locator('.modal-caja').innerText(), /costo \$10\.00 \+30%/);
  await p.keyboard.press('Escape');

  await p.locator('.nav-item', { hasText: 'Administrador' }).click();
  await p.locator('button', { hasText: 'Bloquear' }).click();
  await abrirOrden(p);
  for (const t of ['Resumen', 'Trabajo y repuestos']) {
    await tab(p, t);
    const texto = await p.locator('.modal-caja').innerText();
    assert.doesNotMatch(texto, /costo \$|ganancia/, t);
    assert.match(texto, /\$13\.00/, 'the prices stay');
  }
  await captura(p, 'orden-costos-ocultos');
  assert.deepEqual(p.errores, []);
});

test('cédula al recibir, en la ficha y en el comprobante; el repuesto se corrige en su sitio y recibe +50', async () => {
  const p = await abrir();
  await p.locator('[data-nav="ordenes"]').click();
  await p.locator('button', { hasText: 'Nueva orden' }).click();
  await p.getByPlaceholder('Nombre y apellido').pressSequentially('Pedro Gómez');
  await p.getByPlaceholder('04XX-XXXXXXX').pressSequentially('0412-5550000');
  await p.getByPlaceholder('V-12345678').pressSequentially('V-20.111.222');
  await p.getByPlaceholder('Marca del equipo…').pressSequentially('Ford');
  await p.getByPlaceholder('Modelo…').pressSequentially('Fiesta');
  await p.getByPlaceholder('Ej: no enciende, ruido al frenar, pantalla rota…').pressSequentially('No prende');
  await captura(p, 'ingreso-cedula');
  await p.locator('button', { hasText: 'Crear e imprimir' }).click();
  await p.waitForFunction(() => window.__recibos.length === 1);
  const recibo = await p.evaluate(() => window.__recibos[0]);
  assert.ok(recibo.includes('Cédula / RIF | V-20.111.222'), recibo.join('\n'));
  assert.equal((await ordenesDe(p))[0].cliente.doc, 'V-20.111.222');

  await p.keyboard.press('Escape');
  await p.keyboard.press('Escape');
  await p.locator('[data-nav="clientes"]').click();
  await p.locator('.fila-cliente', { hasText: 'Pedro Gómez' }).click();
  assert.equal(await p.locator('.ficha-doc').innerText(), 'Cédula / RIF: V-20.111.222');
  // A RIF whose last digit does not check is said under the field, and kept as typed.
  await p.getByRole('button', { name: '✎ Editar datos' }).click();
  const doc = p.getByLabel('Cédula / RIF');
  await doc.fill('');
  await doc.pressSequentially('J-12345678-9');
  await p
    .locator('.aviso-monto', { hasText: 'El último dígito de este RIF no corresponde (debería ser 4).' })
    .waitFor();
  await doc.fill('J-12345678-4');
  assert.equal(await p.locator('.aviso-monto').count(), 0);
  await doc.fill('J-12345678-9');
  await p.keyboard.press('Enter');
  await p.locator('.ficha-doc', { hasText: 'J-12345678-9' }).waitFor();
  await p.keyboard.press('Escape');

  await entrar(p, 'Repuestos');
  await p.getByLabel('Editar Pastillas').click();
  const costo = p.locator('.modal-caja').getByLabel('Costo $');
  await costo.fill('');
  await costo.pressSequentially('12,5');
  await captura(p, 'repuesto-editar-modal');
  await p.keyboard.press('Enter');
  await p.locator('.modal-caja').waitFor({ state: 'detached' });
  await p.getByLabel('Sumar o restar al stock de Pastillas').pressSequentially('+50');
  await p.keyboard.press('Enter');
  await p.locator('.fila-repuesto .badge', { hasText: 'stock 54' }).waitFor();
  assert.deepEqual(JSON.parse(await valorDe(p, 'taller_repuestos')), [
    { id: 9, name: 'Pastillas', costo: 12.5, stock: 54, margen: null },
  ]);
  await captura(p, 'repuestos-editar');
  assert.deepEqual(p.errores, []);
});

test('en una pantalla de 1024×600 las cinco pestañas caben en una fila y el historial se desplaza', async () => {
  const muchos = Array.from({ length: 450 }, (_, i) => ({ ts: AHORA - (450 - i) * 60_000, tipo: 'creada' }));
  const p = await nuevaPagina(uso.navegador, {
    reloj: true,
    ancho: 1024,
    alto: 600,
    almacen: { taller_cfg: CFG_MECANICA, taller_ordenes: JSON.stringify([{ ...LISTA, historial: muchos }]) },
  });
  await p.goto(uso.servidor.url);
  await abrirOrden(p);
  const tops = await p.locator('.tab').evaluateAll((ts) => ts.map((t) => t.getBoundingClientRect().top));
  assert.equal(new Set(tops).size, 1, `tabs at ${tops}`);
  await tab(p, 'Historial');
  assert.equal(await p.locator('.historial-evento').count(), 200);
  await p.locator('button', { hasText: 'Ver 200 anteriores (quedan 250)' }).click();
  assert.equal(await p.locator('.historial-evento').count(), 400);
  await p.locator('button', { hasText: 'Ver 50 anteriores (quedan 50)' }).click();
  assert.equal(await p.locator('.historial-evento').count(), 450);
  assert.equal(await p.locator('.historial button').count(), 0);
  await quieta(p);
  await captura(p, 'historial-1024');
  assert.deepEqual(p.errores, []);
});

// The promised date typed key by key, as at the counter: nothing is stored while the
// year fills in digit by digit; leaving the field stores the whole date once. The field
// does not take the focus when the order opens, so a stray key changes nothing.
test('la fecha prometida se escribe tecla a tecla y se guarda una vez, entera', async () => {
  const p = await abrir();
  await abrirOrden(p);
  const campo = p.locator('.fecha-promesa');
  assert.equal(await campo.evaluate((e) => e === document.activeElement), false);
  await p.keyboard.type('1');
  assert.equal(JSON.parse(await valorDe(p, 'taller_ordenes'))[0].promesa, null);
  await campo.click({ position: { x: 12, y: 10 } }); // the day's part
  await p.keyboard.type('25012027');
  assert.equal((await ordenesDe(p))[0].promesa, null, 'nada se guarda mientras se escribe');
  await p.keyboard.press('Tab');
  await p.waitForFunction(() => document.querySelector('.fecha-promesa')?.value === '2027-01-25');
  const [orden] = await ordenesDe(p);
  assert.equal(new Date(orden.promesa).getFullYear(), 2027);
  assert.equal(new Date(orden.promesa).getMonth(), 0);
  assert.equal(new Date(orden.promesa).getDate(), 25);
  await tab(p, 'Historial');
  const eventos = await historial(p);
  // One event, of the whole date: none of the years the field passed through.
  assert.deepEqual(
    eventos.filter((t) => /entrega/i.test(t)).map((t) => t.split('\n')[1]),
    ['Entrega prometida para el 25/1/2027'],
  );
  assert.deepEqual(p.errores, []);
});
