import { test } from 'node:test';
import assert from 'node:assert/strict';
import { AHORA, CFG_MECANICA, DIA, nuevaPagina, ordenesDe, usarServidorYNavegador } from './apoyo.mjs';

// Another PC's changes, as the host hands them over from the shop's server: taken while
// this PC's screens are open, with what is being typed here kept.

const uso = usarServidorYNavegador();

const ORDEN = {
  id: AHORA - DIA,
  nro: 'T-0002',
  ts: AHORA - DIA,
  estado: 'reparacion',
  cliente: { nombre: 'Carla Muestra', tel: '0414-1234567' },
  equipo: { tipo: 'vehiculo', marca: 'Toyota', modelo: 'Corolla', serial: '', km: '', clave: '', falla: 'Frenos' },
  promesa: null,
  mo: [{ id: 1, desc: 'Pastillas', modo: 'fijo', horas: 0, precio: 40 }],
  rep: [],
  abonos: [],
  notas: '',
  fotos: [],
};

async function abrir() {
  const p = await nuevaPagina(uso.navegador, {
    reloj: true,
    almacen: { taller_cfg: CFG_MECANICA, taller_ordenes: JSON.stringify([ORDEN]) },
  });
  await p.goto(uso.servidor.url);
  await p.locator('[data-nav="ordenes"]').click();
  return p;
}

const delOtroEquipo = (p, detalle) =>
  p.evaluate((d) => window.dispatchEvent(new CustomEvent('vora-servidor', { detail: d })), detalle);

test('un abono tomado en el otro equipo aparece en la orden abierta y las notas que se escriben aquí siguen', async () => {
  const p = await abrir();
  await p.locator('.fila-orden').first().click();
  await p.locator('.tab', { hasText: 'Notas' }).click();
  const notas = p.locator('textarea.notas');
  await notas.pressSequentially('revisar');
  await p.waitForFunction(
    () => JSON.parse(JSON.parse(sessionStorage.getItem('vora-almacen')).taller_ordenes)[0].notas === 'revisar',
  );
  // The counter took $15 in cash meanwhile; the host merged it with the notes.
  const [actual] = await ordenesDe(p);
  await delOtroEquipo(p, { ordenes: [{ ...actual, abonos: [{ monto: 15, metodo: 'efectivo', ts: AHORA + 1000 }] }] });
  await notas.pressSequentially(' flex');
  assert.equal(await notas.inputValue(), 'revisar flex');
  await p.locator('.tab', { hasText: 'Pagos' }).click();
  await p.getByText('$15.00', { exact: false }).first().waitFor();
  await p.waitForFunction(
    () => JSON.parse(JSON.parse(sessionStorage.getItem('vora-almacen')).taller_ordenes)[0].notas === 'revisar flex',
  );
  const [guardada] = await ordenesDe(p);
  assert.deepEqual(guardada.abonos, [{ monto: 15, metodo: 'efectivo', ts: AHORA + 1000 }]);
  assert.deepEqual(p.errores, []);
});

test('una orden abierta en el otro equipo entra primera en la lista; el ingreso a medio escribir aquí sigue igual', async () => {
  const p = await abrir();
  await p.locator('button', { hasText: 'Nueva orden' }).click();
  const modal = p.locator('[role="dialog"]');
  await modal.getByPlaceholder('Nombre y apellido').pressSequentially('Luis Par');
  await delOtroEquipo(p, {
    ordenes: [
      { ...ORDEN, id: AHORA + 5000, ts: AHORA + 5000, nro: 'T-0003', cliente: { nombre: 'Eva Ríos', tel: '' } },
    ],
  });
  await modal.getByPlaceholder('Nombre y apellido').pressSequentially('do');
  assert.equal(await modal.getByPlaceholder('Nombre y apellido').inputValue(), 'Luis Pardo');
  await p.keyboard.press('Escape');
  await p.locator('.fila-orden').first().filter({ hasText: 'T-0003' }).waitFor();
  assert.deepEqual(p.errores, []);
});

test('un cambio que la página no toma en su sitio la vuelve a leer, después de guardar lo de aquí', async () => {
  const p = await abrir();
  await p.evaluate(() => (window.__antes = true));
  // A key this PC's program does not know (one a newer version writes).
  await delOtroEquipo(p, { clave: 'taller_nueva', texto: '1' });
  await p.waitForFunction(() => !window.__antes);
  await p.locator('[data-nav="ordenes"]').waitFor();
  assert.deepEqual(p.errores, []);
});

test('el abono del otro equipo se fusiona con las teclas que aquí aún no se guardaron', async () => {
  const p = await abrir();
  await p.locator('.fila-orden').first().click();
  const [base] = await ordenesDe(p);
  await p.locator('.tab', { hasText: 'Notas' }).click();
  const notas = p.locator('textarea.notas');
  await notas.pressSequentially('cambiar pastillas');
  // Right away, before this PC's batch leaves: the counter's payment, from the version both had.
  const suyo = { ...base, abonos: [{ monto: 20, metodo: 'pm', ts: AHORA + 2000 }] };
  await delOtroEquipo(p, { fusionar: [{ base, suyo }] });
  assert.equal(await notas.inputValue(), 'cambiar pastillas');
  await p.waitForFunction(() => {
    const [o] = JSON.parse(JSON.parse(sessionStorage.getItem('vora-almacen')).taller_ordenes);
    return o.notas === 'cambiar pastillas' && o.abonos.length === 1;
  });
  assert.deepEqual(p.errores, []);
});
