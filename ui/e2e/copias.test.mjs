import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  almacenDe,
  archivosDe,
  captura,
  CFG_MECANICA,
  digestDe,
  entrar,
  nuevaPagina,
  usarServidorYNavegador,
} from './apoyo.mjs';

const uso = usarServidorYNavegador();
const PIN = digestDe('2468');

const escrituras = (p) => p.evaluate(() => window.__voraCopiasHechas.map((c) => c.name));
const taller = async (p) =>
  Object.fromEntries(Object.entries(await almacenDe(p)).filter(([k]) => k.startsWith('taller_')));

test('cinco cambios en cuatro segundos dan una copia, 4000 ms después del quinto', async () => {
  const p = await nuevaPagina(uso.navegador, { almacen: { taller_cfg: CFG_MECANICA }, reloj: true });
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="home"]').waitFor();
  // From here the clock moves only when told to.
  await p.clock.pauseAt(new Date('2026-12-15T10:00:02-04:00'));
  await p.clock.runFor(4000); // the start writes the bindings: one backup for that
  assert.equal((await escrituras(p)).length, 1);
  for (let i = 0; i < 5; i++) {
    await p.locator('.nav-item.tema').click();
    await p.clock.runFor(700);
  }
  await p.clock.runFor(4000 - 700 - 1);
  assert.equal((await escrituras(p)).length, 1, 'nada antes de 4000 ms');
  await p.clock.runFor(2);
  await p.waitForFunction(() => window.__voraCopiasHechas.length === 2);
  const [, segunda] = await escrituras(p);
  // The fifth change came at 10:00:08.8 (2 s + 4 s + 4 × 0.7 s): the backup at 10:00:12.8.
  assert.equal(segunda, 'vora-taller-20261215-100012.json');

  const archivo = JSON.parse((await archivosDe(p))[segunda]);
  assert.deepEqual(Object.keys(archivo), ['app', 'ver', 'ts', 'data']);
  assert.equal(archivo.data.taller_theme, '"light"'); // five toggles end on light
});

test('con 15 copias, una nueva deja 15: se va la más vieja y los archivos ajenos quedan', async () => {
  const copias = { 'Notas.txt': 'mío' };
  for (let d = 1; d <= 15; d++) copias[`vora-taller-202612${String(d).padStart(2, '0')}-090000.json`] = '{}';
  // The clock of 15/12/2026 10:00, so that the days are named as on that day.
  const p = await nuevaPagina(uso.navegador, {
    reloj: true,
    almacen: { taller_cfg: CFG_MECANICA, taller_pin: PIN },
    copias,
  });
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="home"]').waitFor();
  await entrar(p, 'Administrador');
  // The 8 newest, newest first, dated from their names to the second; the older kept
  // ones below under their day or month, each with its size once the host told it.
  const recientes = p.locator('.copias-lista').first().locator('li');
  await recientes.first().waitFor();
  assert.equal(await recientes.count(), 8);
  assert.equal(await recientes.first().locator('.copia-textos > span').first().innerText(), '15/12/2026 09:00:00');
  await recientes.first().locator('.copia-detalle', { hasText: '1 KB' }).waitFor();
  assert.deepEqual(await p.locator('.copias-grupo').allInnerTexts(), [
    'LUNES 7/12',
    'DOMINGO 6/12',
    'SÁBADO 5/12',
    'VIERNES 4/12',
    'JUEVES 3/12',
    'MIÉRCOLES 2/12',
    'DICIEMBRE',
  ]);
  await p.locator('.copias-grupo').first().scrollIntoViewIfNeeded();
  await captura(p, 'copias-agrupadas');
  await p.getByRole('button', { name: 'Respaldar ahora' }).click();
  await p.locator('.copias-estado', { hasText: 'Copia guardada ✓' }).waitFor();
  await p.waitForFunction(
    () => !('vora-taller-20261201-090000.json' in JSON.parse(sessionStorage.getItem('vora-archivos'))),
  );
  const nombres = Object.keys(await archivosDe(p));
  assert.equal(nombres.filter((n) => n.startsWith('vora-taller-')).length, 15);
  assert.ok(nombres.includes('Notas.txt'));
});

test('restaurar una copia automática reemplaza lo que trae y deja lo demás', async () => {
  const copia = JSON.stringify({
    app: 'taller',
    ver: 1,
    ts: 1,
    data: { taller_ordenes: '[{"id":7,"nro":"T-0007"}]', taller_theme: '"light"' },
  });
  const p = await nuevaPagina(uso.navegador, {
    almacen: { taller_cfg: CFG_MECANICA, taller_gastos: '[{"id":1}]', taller_pin: PIN },
    copias: { 'vora-taller-20261214-181500.json': copia, 'vora-taller-20261214-181600.json': 'no es json' },
  });
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="home"]').waitFor();
  await entrar(p, 'Administrador');
  const botones = p.locator('.copias-lista button');
  await botones.first().waitFor();
  // Restoring a copy takes a while (a file of megabytes): after half a second the shell
  // says so, and the line goes when it ends.
  await p.evaluate(() => (window.__voraLento = { backup_restore: 1500 }));
  // When the line shows, counted from the click in the page itself: a busy machine
  // only makes the interval longer.
  await p.evaluate(() => {
    let desde = Infinity;
    document.addEventListener('click', () => (desde = performance.now()), { capture: true, once: true });
    window.__progresoA = null;
    new MutationObserver((_, o) => {
      if (document.querySelector('.progreso')) {
        window.__progresoA = performance.now() - desde;
        o.disconnect();
      }
    }).observe(document.body, { childList: true, subtree: true });
  });
  await botones.first().click(); // 18:16, not JSON
  await p.locator('.progreso', { hasText: 'Restaurando la copia…' }).waitFor();
  assert.ok((await p.evaluate(() => window.__progresoA)) >= 450);
  await p.locator('.copias-estado', { hasText: 'No se pudo leer la copia' }).waitFor();
  assert.equal(await p.locator('.progreso').count(), 0);
  await p.evaluate(() => (window.__voraLento = null));
  assert.deepEqual(await p.evaluate(() => window.__preguntas), [
    // The question names the copy it restores.
    '¿Restaurar la copia automática del 14/12/2026 18:16:00? Se reemplazan los datos actuales y la app se recarga.',
  ]);
  await Promise.all([p.waitForEvent('load'), botones.nth(1).click()]);
  await p.locator('[data-screen="home"]').waitFor();
  const datos = await taller(p);
  assert.equal(datos.taller_ordenes, '[{"id":7,"nro":"T-0007"}]');
  assert.equal(datos.taller_gastos, '[{"id":1}]');
  assert.equal(await p.evaluate(() => document.documentElement.dataset.theme), 'light');
});

test('exportar e importar en otro equipo reproduce cada registro, el tema y el PIN', async () => {
  const origen = await nuevaPagina(uso.navegador, {
    almacen: {
      taller_cfg: CFG_MECANICA,
      taller_theme: '"light"',
      taller_pin: PIN,
      taller_ordenes: '[{"id":1,"nro":"T-0001","cliente":{"nombre":"Ñoño Pérez 🔧","tel":""}}]',
      taller_cierres: '[{"fecha":"x"}]',
    },
  });
  await origen.goto(uso.servidor.url);
  await origen.locator('[data-screen="home"]').waitFor();
  await entrar(origen, 'Administrador');
  // Escape in the save dialog: nothing written, nothing said.
  await origen.evaluate(() => (window.__voraGuardarCancela = true));
  await origen.getByRole('button', { name: 'Descargar respaldo' }).click();
  await origen.waitForTimeout(300);
  assert.equal(await origen.locator('.respaldo .mensaje').count(), 0);
  // A disk that refuses the file: said plainly, never as a success.
  await origen.evaluate(() => {
    window.__voraGuardarCancela = false;
    window.__voraGuardarFalla = 'Permiso denegado';
  });
  await origen.getByRole('button', { name: 'Descargar respaldo' }).click();
  await origen.locator('.mensaje.mal', { hasText: 'No se pudo guardar el archivo: Permiso denegado' }).waitFor();
  await origen.evaluate(() => (window.__voraGuardarFalla = null));
  await origen.getByRole('button', { name: 'Descargar respaldo' }).click();
  await origen
    .locator('.mensaje.bien', { hasText: '✓ Respaldo descargado. Guárdalo en un pendrive o en la nube.' })
    .waitFor();
  const guardados = await origen.evaluate(() => JSON.parse(sessionStorage.getItem('vora-guardados')));
  assert.equal(guardados.length, 1);
  assert.match(guardados[0].name, /^VORA-taller-respaldo-\d{4}-\d{2}-\d{2}\.json$/);
  const texto = guardados[0].text;
  const exportado = JSON.parse(texto);
  assert.equal(texto, JSON.stringify(exportado, null, 2)); // two-space indentation, as the page writes it
  assert.equal(exportado.app, 'VORA Dozezu');

  // Another computer, just set up: the same PIN opens its administration.
  const destino = await nuevaPagina(uso.navegador, { almacen: { taller_cfg: CFG_MECANICA, taller_pin: PIN } });
  await destino.goto(uso.servidor.url);
  await destino.locator('[data-screen="home"]').waitFor();
  await entrar(destino, 'Administrador');
  const selector = destino.locator('.respaldo input[type="file"]');
  await selector.setInputFiles({ name: 'malo.json', mimeType: 'application/json', buffer: Buffer.from('{"data":5}') });
  await destino.locator('.mensaje.mal', { hasText: 'Ese archivo no parece un respaldo de VORA Dozezu.' }).waitFor();
  assert.equal(await selector.inputValue(), '', 'el selector queda limpio');
  // Everything is replaced: asked first, naming what goes and what comes; "no" changes nothing.
  const archivo = { name: guardados[0].name, mimeType: 'application/json', buffer: Buffer.from(texto) };
  await destino.evaluate(() => (window.__respuesta = false));
  await selector.setInputFiles(archivo);
  const pregunta = await destino.waitForFunction(() =>
    window.__preguntas.find((q) => q.startsWith('¿Restaurar este archivo?')),
  );
  assert.match(
    await pregunta.jsonValue(),
    /^¿Restaurar este archivo\? Se reemplazarán 0 órdenes por las? \d+ del archivo del \d{1,2}\/\d{1,2}\/\d{4}, y la app se recarga\.$/,
  );
  await destino.evaluate(() => (window.__respuesta = true));
  await Promise.all([
    destino.waitForEvent('load', { timeout: 5000 }),
    selector.setInputFiles({
      name: guardados[0].name,
      mimeType: 'application/json',
      buffer: Buffer.from(texto),
    }),
  ]);
  await destino.locator('[data-screen="home"]').waitFor();
  assert.deepEqual(await taller(destino), await taller(origen));
});

test('con copias fechadas en el futuro (un reloj atrasado), las del presente no se borran y se listan primero', async () => {
  const copias = {};
  for (let d = 1; d <= 15; d++) copias[`vora-taller-203001${String(d).padStart(2, '0')}-090000.json`] = '{}';
  const p = await nuevaPagina(uso.navegador, { almacen: { taller_cfg: CFG_MECANICA, taller_pin: PIN }, copias });
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="home"]').waitFor();
  await entrar(p, 'Administrador');
  for (let i = 0; i < 2; i++) {
    await p.getByRole('button', { name: 'Respaldar ahora' }).click();
    await p.locator('.copias-estado', { hasText: 'Copia guardada ✓' }).waitFor();
    await p.waitForTimeout(1100); // the next one gets another second in its name
  }
  const presente = (nombres) => nombres.filter((n) => !n.startsWith('vora-taller-2030'));
  await p.waitForFunction(
    () =>
      Object.keys(JSON.parse(sessionStorage.getItem('vora-archivos'))).filter((n) => !n.includes('-2030')).length >= 2,
  );
  const nombres = Object.keys(await archivosDe(p)).sort();
  assert.ok(presente(nombres).length >= 2, 'cada copia del presente queda');
  assert.equal(nombres.length - presente(nombres).length, 15, 'las del futuro no empujan a las del presente');
  // The list: the present first.
  await p.getByRole('button', { name: 'Respaldar ahora' }).click();
  await p.locator('.copias-estado', { hasText: 'Copia guardada ✓' }).waitFor();
  const filas = p.locator('.copias-lista li span');
  await filas.first().waitFor();
  assert.doesNotMatch(await filas.first().innerText(), /2030/);
});

test('en un navegador sin el programa, el respaldo se ofrece como descarga', async () => {
  const p = await nuevaPagina(uso.navegador, { sinHost: true, almacen: { taller_cfg: CFG_MECANICA, taller_pin: PIN } });
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="home"]').waitFor();
  await entrar(p, 'Administrador');
  const [descarga] = await Promise.all([
    p.waitForEvent('download'),
    p.getByRole('button', { name: 'Descargar respaldo' }).click(),
  ]);
  assert.match(descarga.suggestedFilename(), /^VORA-taller-respaldo-\d{4}-\d{2}-\d{2}\.json$/);
  await p.locator('.mensaje.bien', { hasText: '✓ Respaldo descargado.' }).waitFor();
});

// A small copy that inflates past any real store (made to, or damaged) is refused as
// it grows: the page never holds it whole.
test('una copia que se infla sin fin se rechaza mientras crece', async () => {
  const p = await nuevaPagina(uso.navegador, { almacen: { taller_cfg: CFG_MECANICA } });
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="home"]').waitFor();
  const grande = await p.evaluate(() => window.__voraPruebas.inflarHasta(64 * 1024 * 1024, 8 * 1024 * 1024));
  assert.match(grande, /^\d+ → copia demasiado grande$/);
  const [comprimido] = grande.split(' ');
  assert.ok(Number(comprimido) < 200 * 1024, grande); // kilobytes that would grow to 64 MB
  assert.match(await p.evaluate(() => window.__voraPruebas.inflarHasta(1000, 8 * 1024 * 1024)), /^\d+ → 1000$/);
});
