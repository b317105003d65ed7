import { test } from 'node:test';
import assert from 'node:assert/strict';
import { almacenDe, CFG_MECANICA, digestDe, nuevaPagina, usarServidorYNavegador, valorDe } from './apoyo.mjs';

const uso = usarServidorYNavegador();

const almacen = almacenDe;

test('un primer inicio con el almacén vacío muestra el primer uso y deja las claves del shell', async () => {
  const p = await nuevaPagina(uso.navegador);
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="bienvenida"]').waitFor();
  assert.equal(await p.locator('nav').count(), 0);
  assert.deepEqual(await almacen(p), {
    taller_theme: '"dark"',
    taller_ordenes: '[]',
    taller_repuestos: '[]',
    taller_trabajos: '[]',
    taller_gastos: '[]',
    taller_perfil: '{"nombre":"","rif":"","tel":"","dir":"","ig":""}',
    taller_cfg: '{"rubro":"","tarifaHora":10,"margenRep":30,"garantiaDias":30}',
  });
  assert.deepEqual(p.errores, []);
});

test('cada entrada de la navegación cambia la pantalla; las protegidas piden entrar', async () => {
  const p = await nuevaPagina(uso.navegador, { almacen: { taller_cfg: CFG_MECANICA, taller_pin: digestDe('2468') } });
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="home"] h1', { hasText: 'Bienvenido a tu taller 🔧' }).waitFor();
  await p.locator('.marca-nombre', { hasText: /taller & servicio/i }).waitFor();
  const entradas = [
    ['ordenes', 'Órdenes', false],
    ['clientes', 'Clientes', false],
    ['cierre', 'Cierre del día', true],
    ['repuestos', 'Repuestos', true],
    ['gastos', 'Gastos', true],
    ['reportes', 'Reportes', true],
    ['balance', 'Balance', true],
    ['admin', 'Administrador', true],
    ['home', 'Inicio', false],
  ];
  for (const [id, label, protegida] of entradas) {
    const boton = p.locator(`[data-nav="${id}"]`);
    assert.equal(await boton.locator('.nav-candado').count(), protegida ? 1 : 0, id);
    await boton.click();
    const pantalla = p.locator(`[data-screen="${id}"]`);
    await pantalla.waitFor();
    if (id === 'ordenes') assert.equal(await pantalla.locator('h1').innerText(), 'Órdenes de servicio');
    else if (id === 'clientes') assert.equal(await pantalla.locator('h1').innerText(), 'Clientes');
    else if (id === 'home') assert.equal(await pantalla.locator('h1').innerText(), 'Bienvenido a tu taller 🔧');
    else if (protegida) assert.equal(await pantalla.locator('.pin-titulo').innerText(), `Entrar a ${label}`);
    else assert.equal(await pantalla.innerText(), label);
    assert.equal(await boton.getAttribute('aria-current'), 'page');
  }
  assert.deepEqual(p.errores, []);
});

test('por debajo de 860 px aparecen la barra superior y el menú; al ensanchar vuelve la lateral', async () => {
  const p = await nuevaPagina(uso.navegador, { almacen: { taller_cfg: CFG_MECANICA } });
  await p.goto(uso.servidor.url);
  await p.locator('.barra-lateral').waitFor();
  await p.setViewportSize({ width: 859, height: 740 });
  await p.locator('.barra-superior').waitFor();
  assert.equal(await p.locator('.barra-lateral').count(), 0);
  const menu = p.locator('.boton-menu');
  assert.equal(await menu.innerText(), '☰');
  assert.equal(await p.locator('nav').count(), 0);
  await menu.click();
  assert.equal(await menu.innerText(), '✕');
  await p.locator('[data-nav="clientes"]').click();
  await p.locator('[data-screen="clientes"]').waitFor();
  assert.equal(await p.locator('nav').count(), 0, 'elegir cierra el menú');
  assert.equal(await menu.innerText(), '☰');
  await p.setViewportSize({ width: 860, height: 740 });
  await p.locator('.barra-lateral').waitFor();
  assert.equal(await p.locator('.barra-superior').count(), 0);
});

test('el tema sobrevive a una recarga, que además vuelve a Inicio', async () => {
  const p = await nuevaPagina(uso.navegador, { almacen: { taller_cfg: CFG_MECANICA } });
  await p.goto(uso.servidor.url);
  const boton = p.locator('.nav-item.tema');
  assert.equal(await boton.innerText(), 'Modo claro');
  await boton.click();
  assert.equal(await boton.innerText(), 'Modo oscuro');
  assert.equal(await p.evaluate(() => document.documentElement.dataset.theme), 'light');
  await p.locator('[data-nav="clientes"]').click();
  await p.reload();
  await p.locator('[data-screen="home"]').waitFor();
  assert.equal(await p.evaluate(() => document.documentElement.dataset.theme), 'light');
  assert.equal(await p.locator('.nav-item.tema').innerText(), 'Modo oscuro');
  assert.equal(await valorDe(p, 'taller_theme'), '"light"');
});

test('dos impresiones en menos de 80 ms abren un solo diálogo, con la segunda', async () => {
  const p = await nuevaPagina(uso.navegador, { almacen: { taller_cfg: CFG_MECANICA } });
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="home"]').waitFor();
  await p.evaluate(() => {
    window.__voraPruebas.imprimir('primer recibo');
    setTimeout(() => window.__voraPruebas.imprimir('segundo recibo'), 40);
  });
  await p.waitForFunction(() => window.__impresiones.length > 0);
  await p.waitForTimeout(200);
  assert.deepEqual(await p.evaluate(() => window.__impresiones), ['segundo recibo']);
  assert.equal(await p.evaluate(() => document.getElementById('print-area').textContent), '');
});

test('sin host: los datos quedan en localStorage; un valor ilegible se lee como su defecto y el almacén lleno avisa una vez', async () => {
  const p = await nuevaPagina(uso.navegador, {
    sinHost: true,
    almacen: { taller_cfg: CFG_MECANICA, taller_theme: 'no es json' },
  });
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="home"]').waitFor();
  assert.equal(await p.evaluate(() => localStorage.getItem('taller_theme')), '"dark"');
  // Make every write fail from now on, as a full store does.
  await p.evaluate(() => {
    Storage.prototype.setItem = () => {
      throw new DOMException('lleno', 'QuotaExceededError');
    };
  });
  await p.locator('.nav-item.tema').click();
  await p.locator('.nav-item.tema').click();
  await p.waitForFunction(() => window.__alertas.length > 0);
  const alertas = await p.evaluate(() => window.__alertas);
  assert.equal(alertas.length, 1);
  assert.match(alertas[0], /^⚠️ El almacenamiento de la app está lleno\./);
  assert.equal(await p.evaluate(() => localStorage.getItem('taller_theme')), '"dark"');
});
