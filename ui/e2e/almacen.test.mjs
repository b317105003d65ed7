import { test } from 'node:test';
import assert from 'node:assert/strict';
import { almacenDe, CFG_MECANICA, digestDe, entrar, nuevaPagina, usarServidorYNavegador, valorDe } from './apoyo.mjs';

const uso = usarServidorYNavegador();

const lotes = (p) => p.evaluate(() => window.__lotes ?? 0);

test('la primera vez, las claves del taller en localStorage pasan al almacén del host y se quedan donde estaban', async () => {
  const p = await nuevaPagina(uso.navegador, {
    locales: { taller_cfg: CFG_MECANICA, taller_theme: '"light"', otra_cosa: 'x' },
    almacen: { taller_theme: '"dark"' }, // already in the host: kept
  });
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="home"]').waitFor();
  const host = await almacenDe(p);
  assert.equal(host.taller_cfg, CFG_MECANICA);
  assert.equal(host.taller_theme, '"dark"');
  assert.equal(host.otra_cosa, undefined);
  assert.equal(await p.evaluate(() => localStorage.getItem('taller_cfg')), CFG_MECANICA);
  // Only once: later changes in localStorage are not copied again.
  await p.evaluate(() => localStorage.setItem('taller_bcv', '100'));
  await p.reload();
  await p.locator('[data-screen="home"]').waitFor();
  assert.equal((await almacenDe(p)).taller_bcv, undefined);
  assert.deepEqual(p.errores, []);
});

test('cambios seguidos de una clave viajan en un solo lote, con el último texto, y sobreviven a la recarga', async () => {
  const p = await nuevaPagina(uso.navegador, { almacen: { taller_cfg: CFG_MECANICA } });
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="home"]').waitFor();
  await p.evaluate(() => window.__voraPruebas.vaciarAlmacen());
  const antes = await lotes(p);
  // Five changes within the sending delay, whatever the machine's load.
  await p.evaluate(() => {
    for (let i = 0; i < 5; i++) document.querySelector('.nav-item.tema').click();
  });
  await p.waitForFunction((n) => (window.__lotes ?? 0) > n, antes);
  await p.waitForTimeout(400);
  assert.equal((await lotes(p)) - antes, 1);
  const ultimo = await p.evaluate(() =>
    JSON.parse(window.__voraHost.llamadas.filter(([c]) => c === 'store_apply').at(-1)[1]),
  );
  assert.deepEqual(
    ultimo.ops.map((o) => [o.key, o.op]),
    [['taller_theme', 'cambiar']],
  );
  assert.equal(await valorDe(p, 'taller_theme'), '"light"');
  await p.reload();
  await p.locator('[data-screen="home"]').waitFor();
  assert.equal(await p.evaluate(() => document.documentElement.dataset.theme), 'light');
  assert.deepEqual(p.errores, []);
});

test('una escritura que el host no puede guardar: queda el valor viejo, copia con el nuevo y un solo aviso', async () => {
  const p = await nuevaPagina(uso.navegador, { almacen: { taller_cfg: CFG_MECANICA, taller_theme: '"dark"' } });
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="home"]').waitFor();
  await p.evaluate(() => window.__voraPruebas.vaciarAlmacen());
  await p.evaluate(() => (window.__voraLimite = 0)); // the host can keep nothing more
  await p.locator('.nav-item.tema').click();
  await p.evaluate(() => window.__voraPruebas.vaciarAlmacen());
  await p.locator('.nav-item.tema').click();
  await p.locator('.nav-item.tema').click();
  await p.evaluate(() => window.__voraPruebas.vaciarAlmacen());
  await p.waitForFunction(() => window.__alertas.length > 0);
  const alertas = await p.evaluate(() => window.__alertas);
  assert.equal(alertas.length, 1);
  assert.match(alertas[0], /^⚠️ El almacenamiento de la app está lleno\./);
  assert.equal((await almacenDe(p)).taller_theme, '"dark"');
  // The backup written at once carries the new text.
  await p.waitForFunction(() => window.__voraCopiasHechas.length > 0);
  const copia = await p.evaluate(() => JSON.parse(window.__voraCopiasHechas[0].contents));
  assert.equal(copia.data.taller_theme, '"light"');
  assert.deepEqual(p.errores, []);
});

test('con el almacén lleno, cada copia posterior lleva el último cambio y una línea lo dice hasta que se guarde', async () => {
  const p = await nuevaPagina(uso.navegador, { almacen: { taller_cfg: CFG_MECANICA, taller_theme: '"dark"' } });
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="home"]').waitFor();
  await p.evaluate(() => window.__voraPruebas.vaciarAlmacen());
  await p.evaluate(() => (window.__voraLimite = 0));
  const copias = () => p.evaluate(() => window.__voraCopiasHechas.map((c) => JSON.parse(c.contents).data.taller_theme));
  const antes = (await copias()).length;
  await p.locator('.nav-item.tema').click(); // "dark" to "light": the store grows, and is full
  await p.evaluate(() => window.__voraPruebas.vaciarAlmacen());
  await p.locator('.aviso-lleno', { hasText: 'Almacenamiento lleno' }).waitFor();
  // The screen shows what the owner chose, not what the store kept.
  assert.equal(await p.evaluate(() => document.documentElement.dataset.theme), 'light');
  // The backup written at once and the one the change had scheduled (4 s later)
  // both carry it: the newest copy never goes back to the old text.
  await p.waitForFunction((n) => window.__voraCopiasHechas.length >= n + 2, antes, {
    timeout: 8000,
  });
  assert.deepEqual((await copias()).slice(antes), ['"light"', '"light"']);
  assert.equal((await almacenDe(p)).taller_theme, '"dark"');
  // Room again: the next change of the key is kept, and the line goes.
  await p.evaluate(() => (window.__voraLimite = Infinity));
  await p.locator('.nav-item.tema').click();
  await p.locator('.nav-item.tema').click();
  await p.evaluate(() => window.__voraPruebas.vaciarAlmacen());
  assert.equal((await almacenDe(p)).taller_theme, '"light"');
  await p.locator('.aviso-lleno').waitFor({ state: 'detached' });
  assert.deepEqual(p.errores, []);
});

test('una importación que el almacén no puede guardar entera no cambia nada ni recarga', async () => {
  const p = await nuevaPagina(uso.navegador, {
    almacen: {
      taller_cfg: CFG_MECANICA,
      taller_pin: digestDe('2468'),
      taller_ordenes: '[{"id":1,"nro":"T-0001","cliente":{"nombre":"Ana","tel":""}}]',
    },
  });
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="home"]').waitFor();
  await entrar(p, 'Administrador');
  const antes = await almacenDe(p);
  const tam = Object.entries(antes).reduce((n, [k, v]) => n + k.length + v.length, 0);
  await p.evaluate((t) => {
    window.__voraLimite = t + 500;
    window.__sinRecargar = true;
  }, tam);
  const archivo = {
    app: 'VORA Dozezu',
    data: {
      taller_clientes: '[{"nombre":"Beto"}]', // fits on its own
      taller_ordenes: JSON.stringify([{ id: 2, nro: 'T-0002', notas: 'x'.repeat(2000) }]), // does not
    },
  };
  await p.locator('.respaldo input[type="file"]').setInputFiles({
    name: 'respaldo.json',
    mimeType: 'application/json',
    buffer: Buffer.from(JSON.stringify(archivo)),
  });
  await p.locator('.mensaje.mal', { hasText: 'Ese archivo no parece un respaldo de VORA Dozezu.' }).waitFor();
  await p.waitForTimeout(1200);
  assert.equal(await p.evaluate(() => window.__sinRecargar), true);
  assert.deepEqual(await almacenDe(p), antes);
  assert.equal(await p.locator('.mensaje.bien').count(), 0);
  assert.deepEqual(p.errores, []);
});
