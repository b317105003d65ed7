import { test } from 'node:test';
import assert from 'node:assert/strict';
import { nuevaPagina, quieta, usarServidorYNavegador, valorDe } from './apoyo.mjs';

const uso = usarServidorYNavegador();

const leer = async (p, k) => JSON.parse(await valorDe(p, k));

async function abrir() {
  const p = await nuevaPagina(uso.navegador);
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="bienvenida"]').waitFor();
  return p;
}

test('el botón de empezar no hace nada sin negocio o con un nombre en blanco', async () => {
  const p = await abrir();
  const empezar = p.getByRole('button', { name: 'Empezar a trabajar →' });
  assert.equal(await empezar.isDisabled(), true);
  await p.locator('#bv-nombre').fill('Taller');
  assert.equal(await empezar.isDisabled(), true, 'sin negocio');
  await p.locator('[data-rubro="tecnico"]').click();
  assert.equal(await empezar.isDisabled(), false);
  await p.locator('#bv-nombre').fill('    ');
  assert.equal(await empezar.isDisabled(), true, 'nombre en blanco');
  await empezar.click({ force: true });
  assert.equal(await p.locator('[data-screen="bienvenida"]').count(), 1);
  assert.equal(await leer(p, 'taller_cfg').then((c) => c.rubro), '');
});

test('el negocio elegido dice qué equipos se activan y cambia el ejemplo del nombre', async () => {
  const p = await abrir();
  assert.equal(await p.locator('.nota-equipos').count(), 0);
  await p.locator('[data-rubro="tecnico"]').click();
  assert.equal(
    await p.locator('.nota-equipos').innerText(),
    'Se activarán los equipos: 📱 Teléfono, 💻 Computadora, 🔌 Electrodoméstico.',
  );
  assert.equal(await p.locator('#bv-nombre').getAttribute('placeholder'), 'Ej: TecnoFix Servicio Técnico');
  await p.locator('[data-rubro="mecanica"]').click();
  assert.equal(await p.locator('.nota-equipos').innerText(), 'Se activarán los equipos: 🚗 Vehículo, 🏍️ Moto.');
  assert.equal(await p.locator('#bv-nombre').getAttribute('placeholder'), 'Ej: Dozezu El Rayo');
  await p.locator('#bv-margen').fill('45');
  assert.equal(await p.locator('.pista').innerText(), 'Con 45%: un repuesto que te cuesta $10 se vende en $14.50.');
  await p.locator('#bv-margen').fill('');
  assert.equal(await p.locator('.pista').innerText(), 'Con 30%: un repuesto que te cuesta $10 se vende en $13.00.');
});

test('empezar vacío guarda el negocio y muestra Inicio, sin datos de ejemplo', async () => {
  const p = await abrir();
  await p.locator('[data-rubro="mecanica"]').click();
  await p.locator('#bv-nombre').fill('  Dozezu El Rayo ');
  await p.locator('#bv-tarifa').fill('12,5');
  await p.locator('#bv-margen').fill('0');
  await p.getByRole('button', { name: 'Empezar a trabajar →' }).click();
  await p.locator('[data-screen="home"]').waitFor();
  assert.deepEqual(await leer(p, 'taller_cfg'), {
    rubro: 'mecanica',
    tarifaHora: 12.5,
    margenRep: 30,
    garantiaDias: 30,
  });
  assert.equal((await leer(p, 'taller_perfil')).nombre, 'Dozezu El Rayo');
  assert.deepEqual(await leer(p, 'taller_ordenes'), []);
  assert.deepEqual(await leer(p, 'taller_repuestos'), []);
  assert.deepEqual(await leer(p, 'taller_trabajos'), []);
  assert.equal(await p.locator('.marca-nombre').innerText(), 'DOZEZU EL RAYO');
});

test('empezar con datos de ejemplo los escribe y la app arranca de nuevo', async () => {
  const p = await abrir();
  await p.locator('[data-rubro="mixto"]').click();
  await p.locator('#bv-nombre').fill('Taller Muestra');
  await p.locator('[data-inicio="ejemplo"]').click();
  await Promise.all([p.waitForEvent('load'), p.getByRole('button', { name: 'Empezar a trabajar →' }).click()]);
  await p.locator('[data-screen="home"]').waitFor();
  const ordenes = await leer(p, 'taller_ordenes');
  assert.deepEqual(
    ordenes.map((o) => [o.nro, o.estado]),
    [
      ['T-0001', 'listo'],
      ['T-0002', 'repuesto'],
      ['T-0003', 'diagnostico'],
    ],
  );
  assert.equal((await leer(p, 'taller_repuestos')).length, 5);
  assert.equal((await leer(p, 'taller_trabajos')).length, 6);
  assert.equal((await leer(p, 'taller_cfg')).rubro, 'mixto');
  // Started over: locked, on Inicio.
  assert.equal(await p.locator('[data-nav="gastos"] .nav-candado').count(), 1);
});

test('el interruptor de tema del primer uso cambia los colores y se recuerda', async () => {
  const p = await abrir();
  const fondo = () => p.evaluate(() => getComputedStyle(document.documentElement).backgroundColor);
  assert.equal(await fondo(), 'rgb(10, 14, 20)');
  await p.locator('.tema-flotante').click();
  await p.waitForFunction(() => getComputedStyle(document.documentElement).backgroundColor === 'rgb(238, 241, 246)');
  await p.reload();
  await p.locator('[data-screen="bienvenida"]').waitFor();
  assert.equal(await p.evaluate(() => document.documentElement.dataset.theme), 'light');
});

test('un diálogo más alto que la ventana se desplaza por dentro con su cabecera a la vista', async () => {
  const p = await nuevaPagina(uso.navegador, { alto: 600 });
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="bienvenida"]').waitFor();
  await p.evaluate(() => window.__voraPruebas.dialogoLargo());
  const caja = p.locator('.modal-caja');
  await caja.waitFor();
  await quieta(p);
  const alto = (await caja.boundingBox()).height;
  assert.ok(alto <= 600 - 32 + 1, `la caja mide ${alto}`);
  await p.locator('.modal-cuerpo p', { hasText: 'Línea 80' }).scrollIntoViewIfNeeded();
  const titulo = await p.locator('.modal-titulo').boundingBox();
  assert.ok(titulo.y >= 0 && titulo.y < 100, 'la cabecera sigue arriba');
  assert.ok(await p.locator('.modal-cuerpo p', { hasText: 'Línea 80' }).isVisible());
  // A click inside does not close it; one on the veil does (once the dialog has been
  // open longer than a double click lasts).
  await p.locator('.modal-cuerpo').click();
  assert.equal(await caja.count(), 1);
  await p.waitForTimeout(450);
  await p.mouse.click(5, 5);
  assert.equal(await caja.count(), 0);
});
