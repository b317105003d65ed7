// What a careful user trips over: each test reproduces one fault found by trying
// the program, and holds its mend.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { AHORA, CFG_MECANICA, DIA, nuevaPagina, ordenesDe, quieta, usarServidorYNavegador } from './apoyo.mjs';

const uso = usarServidorYNavegador();

const ORDEN = {
  id: AHORA - DIA,
  nro: 'T-0007',
  ts: AHORA - DIA,
  estado: 'recibido',
  cliente: { nombre: 'Carla Muestra', tel: '0414-1234567' },
  equipo: {
    tipo: 'vehiculo',
    marca: 'Toyota',
    modelo: 'Corolla',
    serial: '',
    km: '',
    clave: '',
    falla: 'Ruido al frenar\ny vibra a 80',
  },
  promesa: null,
  mo: [],
  rep: [],
  abonos: [],
  notas: '',
  fotos: [],
};

async function abrir({ ordenes = [ORDEN], ancho, alto, cfg = CFG_MECANICA } = {}) {
  const p = await nuevaPagina(uso.navegador, {
    reloj: true,
    ancho,
    alto,
    almacen: { taller_cfg: cfg, taller_ordenes: JSON.stringify(ordenes) },
  });
  await p.goto(uso.servidor.url);
  if (ancho < 860) await p.locator('.boton-menu').click();
  await p.locator('[data-nav="ordenes"]').click();
  await p.locator('[data-screen="ordenes"]').waitFor();
  return p;
}

async function nuevaOrden(p) {
  await p.locator('button', { hasText: 'Nueva orden' }).click();
  return p.locator('.modal-caja');
}

test('las sugerencias de clientes se cierran al salir del nombre y con Escape', async () => {
  const p = await abrir();
  const modal = await nuevaOrden(p);
  const nombre = modal.getByPlaceholder('Nombre y apellido');
  await nombre.fill('Car');
  await modal.locator('.sugerencias').waitFor();
  await modal.getByPlaceholder('04XX-XXXXXXX').click();
  assert.equal(await modal.locator('.sugerencias').count(), 0, 'se cierran al salir');
  await modal.getByPlaceholder('04XX-XXXXXXX').fill('0412-5550000');
  await modal.locator('button', { hasText: 'Moto' }).click();
  assert.equal(await nombre.inputValue(), 'Car', 'el clic en un tipo no elige un cliente');
  assert.equal(await modal.getByPlaceholder('04XX-XXXXXXX').inputValue(), '0412-5550000');
  await nombre.click();
  await nombre.press('l');
  await modal.locator('.sugerencias').waitFor();
  await nombre.press('Escape');
  assert.equal(await modal.locator('.sugerencias').count(), 0, 'Escape las cierra');
  assert.equal(await p.locator('.modal-caja').count(), 1, 'y el diálogo sigue abierto');
  // A suggestion is still chosen by a click.
  await nombre.press('a');
  await modal.locator('.sugerencia').first().click();
  assert.equal(await nombre.inputValue(), 'Carla Muestra');
});

test('una línea que no se agrega deja lo escrito; "Infinity" y "1e400" no son montos', async () => {
  const p = await abrir();
  await p.locator('.fila-orden').first().click();
  await p.locator('button', { hasText: 'Cargar el primer trabajo' }).click();
  const panel = p.locator('.panel-agregar');
  const desc = panel.getByPlaceholder('Descripción (ej: soldadura del escape)');
  await desc.fill('Soldadura');
  await panel.locator('label', { hasText: 'Por horas' }).click();
  for (const horas of ['Infinity', '1e400', '-2', 'abc']) {
    await panel.getByPlaceholder('Horas').fill(horas);
    await panel.locator('button', { hasText: 'Agregar' }).last().click();
    assert.equal(await desc.inputValue(), 'Soldadura', horas);
    assert.equal(await panel.getByPlaceholder('Horas').inputValue(), horas);
  }
  assert.equal(await p.locator('.seccion-lineas .linea').count(), 0);
  assert.deepEqual((await ordenesDe(p))[0].mo, []);
  assert.ok(!(await p.locator('.pie-total').innerText()).includes('Infinity'));
});

test('arrastrar desde dentro del diálogo hasta el velo no lo cierra; un clic en el velo sí', async () => {
  const p = await abrir();
  const modal = await nuevaOrden(p);
  const nombre = modal.getByPlaceholder('Nombre y apellido');
  await nombre.fill('Pedro Pérez');
  const caja = await nombre.boundingBox();
  await p.mouse.move(caja.x + 20, caja.y + caja.height / 2);
  await p.mouse.down();
  await p.mouse.move(5, 5, { steps: 5 });
  await p.mouse.up();
  assert.equal(await p.locator('.modal-caja').count(), 1);
  assert.equal(await nombre.inputValue(), 'Pedro Pérez');
  await p.waitForTimeout(450);
  await p.mouse.click(5, 5);
  assert.equal(await p.locator('.modal-caja').count(), 0);
});

test('un doble clic en "✓ Crear orden" crea una orden y deja su detalle abierto', async () => {
  const p = await abrir({ ordenes: [] });
  const modal = await nuevaOrden(p);
  await modal.getByPlaceholder('Nombre y apellido').fill('Ana Ruiz');
  await modal.getByPlaceholder('Modelo…').fill('Fiesta');
  await modal.getByPlaceholder('Ej: no enciende, ruido al frenar, pantalla rota…').fill('Frenos');
  await modal.locator('button', { hasText: '✓ Crear orden' }).dblclick();
  await p.waitForTimeout(300);
  assert.equal(await p.locator('.modal-caja').count(), 1);
  assert.match(await p.locator('.modal-titulo').innerText(), /^T-0001/);
  assert.equal((await ordenesDe(p)).length, 1);
});

test('un nombre de solo caracteres invisibles no habilita "Crear orden"', async () => {
  const p = await abrir();
  const modal = await nuevaOrden(p);
  await modal.getByPlaceholder('Nombre y apellido').fill('\u200B\u200B');
  await modal.getByPlaceholder('Modelo…').fill('Fiesta');
  await modal.getByPlaceholder('Ej: no enciende, ruido al frenar, pantalla rota…').fill('Frenos');
  assert.ok(await modal.locator('button', { hasText: '✓ Crear orden' }).isDisabled());
});

test('la falla guarda sus renglones y un nombre sin espacios no saca la ✕ de la ventana', async () => {
  const largo = { ...ORDEN, cliente: { nombre: 'X'.repeat(120), tel: '' } };
  for (const [ancho, alto] of [
    [1280, 800],
    [390, 844],
  ]) {
    const p = await abrir({ ordenes: [largo], ancho, alto });
    await p.locator('.fila-orden').first().click();
    const falla = p.locator('.caja-falla .texto-registro');
    assert.equal(await falla.innerText(), 'Ruido al frenar\ny vibra a 80');
    await quieta(p);
    const cerrar = await p.locator('.modal-cerrar').boundingBox();
    assert.ok(cerrar.x + cerrar.width <= ancho, `✕ dentro a ${ancho} px`);
    const caja = await p.locator('.modal-caja').boundingBox();
    assert.ok(caja.width <= ancho);
  }
});

test('el pie del detalle: botones junto al total en 1280 px, compacto en 390 px', async () => {
  const conSaldo = { ...ORDEN, mo: [{ id: 1, desc: 'Frenos', precio: 1234.5 }] };
  let p = await abrir({ ordenes: [conSaldo], ancho: 1280, alto: 800 });
  await p.locator('.fila-orden').first().click();
  await quieta(p);
  if (process.env.CAPTURAS) await p.screenshot({ path: process.env.CAPTURAS + '/detalle-1280.png' });
  const total = await p.locator('.pie-total').boundingBox();
  const recibo = await p.locator('.pie-botones button', { hasText: 'Recibo' }).boundingBox();
  assert.ok(Math.abs(recibo.y + recibo.height / 2 - (total.y + total.height / 2)) < 20, 'en la misma fila');
  p = await abrir({ ordenes: [conSaldo], ancho: 390, alto: 844 });
  await p.locator('.fila-orden').first().click();
  await quieta(p);
  if (process.env.CAPTURAS) await p.screenshot({ path: process.env.CAPTURAS + '/detalle-390.png' });
  const pie = await p.locator('.modal-pie').boundingBox();
  assert.ok(pie.height <= 120, `pie de ${pie.height} px`);
});

test('el diseño ancho empieza arriba y no muestra barra de desplazamiento sin contenido', async () => {
  const p = await nuevaPagina(uso.navegador, { almacen: { taller_cfg: CFG_MECANICA }, ancho: 1280, alto: 800 });
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="home"]').waitFor();
  assert.equal(await p.evaluate(() => document.documentElement.scrollHeight <= innerHeight), true);
  const contenido = await p.locator('.contenido').boundingBox();
  assert.equal(contenido.y, 0);
});

// Placeholders and choices that the box cuts short, measured with the box's own font.
const cortados = (p, raiz) =>
  p.evaluate((raiz) => {
    const lienzo = document.createElement('canvas').getContext('2d');
    const cabe = (e, texto) => {
      const cs = getComputedStyle(e);
      lienzo.font = `${cs.fontWeight} ${cs.fontSize} ${cs.fontFamily}`;
      const libre = e.clientWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight);
      // A select draws its arrow inside its padding box.
      return lienzo.measureText(texto).width <= libre - (e.tagName === 'SELECT' ? 18 : 0);
    };
    const fuera = [];
    for (const e of document.querySelectorAll(`${raiz} input[placeholder]`))
      if (e.offsetParent && !cabe(e, e.placeholder)) fuera.push(e.placeholder);
    for (const s of document.querySelectorAll(`${raiz} select`))
      for (const o of s.options) if (s.offsetParent && !cabe(s, o.text)) fuera.push(o.text);
    return fuera;
  }, raiz);

test('nada se corta: textos de ayuda del ingreso y la búsqueda, la moneda; los − 1 + en columna', async () => {
  const tipos = ['vehiculo', 'telefono'];
  const mixto = JSON.stringify({ rubro: 'mixto', tarifaHora: 10, margenRep: 30, garantiaDias: 30 });
  for (const [ancho, alto] of [
    [1280, 800],
    [390, 844],
  ]) {
    const p = await abrir({ ordenes: [], ancho, alto, cfg: mixto });
    assert.deepEqual(await cortados(p, '[data-screen="ordenes"]'), [], `búsqueda a ${ancho}`);
    const modal = await nuevaOrden(p);
    for (const tipo of tipos) {
      await modal.locator(`[data-tipo="${tipo}"]`).click();
      assert.deepEqual(await cortados(p, '.modal-caja'), [], `ingreso a ${ancho} (${tipo})`);
    }
  }
  const conRepuestos = {
    ...ORDEN,
    rep: [
      { id: 1, name: 'Pastillas', costo: 10, precio: 13, qty: 1 },
      { id: 2, name: 'Disco', costo: 1000, precio: 1300, qty: 10 },
    ],
    abonos: [],
  };
  const p = await abrir({ ordenes: [conRepuestos], ancho: 1280, alto: 800 });
  await p.locator('.fila-orden').first().click();
  await p.locator('.tab', { hasText: 'Trabajo y repuestos' }).click();
  const xs = await p.locator('.cantidad').evaluateAll((c) => c.map((e) => Math.round(e.getBoundingClientRect().x)));
  assert.equal(new Set(xs).size, 1, `controles en columna: ${xs}`);
  await p.locator('.tab', { hasText: 'Pagos' }).click();
  assert.deepEqual(await cortados(p, '.modal-caja'), [], 'la moneda');
});
