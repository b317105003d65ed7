// The keyboard as a busy owner uses it: a dialog keeps the focus inside, asks before
// throwing typed data away, closes with Escape; Enter does what a form's button does;
// a form that opens is ready to be typed in.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  AHORA,
  captura,
  CFG_MECANICA,
  DIA,
  digestDe,
  entrar,
  nuevaPagina,
  ordenesDe,
  usarServidorYNavegador,
  valorDe,
} from './apoyo.mjs';

const uso = usarServidorYNavegador();

const ORDEN = {
  id: 1,
  nro: 'T-0001',
  ts: AHORA - DIA,
  estado: 'reparando',
  cliente: { nombre: 'Ana', tel: '04141234567' },
  equipo: { tipo: 'vehiculo', marca: 'Ford', modelo: 'Ka', falla: 'Frenos' },
  mo: [],
  rep: [],
  abonos: [],
};

async function abrir(almacen = {}) {
  const p = await nuevaPagina(uso.navegador, {
    reloj: true,
    almacen: {
      taller_cfg: CFG_MECANICA,
      taller_pin: digestDe('2468'),
      taller_bcv: '100',
      taller_ordenes: JSON.stringify([ORDEN]),
      ...almacen,
    },
  });
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="home"]').waitFor();
  return p;
}

// Waits until the focus is on the element whose attribute reads so: a form that opens
// moves the focus after its first paint, not within the click that opened it.
const focoEn = (p, atributo, valor) =>
  p.waitForFunction(([a, v]) => document.activeElement?.getAttribute(a) === v, [atributo, valor]);

const enfocado = (p) =>
  p.evaluate(() => {
    const e = document.activeElement;
    return { dentro: !!e?.closest('[role="dialog"]'), texto: e?.getAttribute('placeholder') ?? e?.textContent };
  });

test('la orden nueva: el foco no sale, Escape y el velo preguntan antes de perder lo escrito', async () => {
  const p = await abrir();
  await p.locator('[data-nav="ordenes"]').click();
  await p.locator('button', { hasText: 'Nueva orden' }).click();
  const modal = p.locator('[role="dialog"]');
  await modal.waitFor();
  await focoEn(p, 'placeholder', 'Nombre y apellido');
  assert.deepEqual(await enfocado(p), { dentro: true, texto: 'Nombre y apellido' });
  await p.keyboard.type('Carlos');
  // Tab round the whole form and more: the focus never reaches the menu behind.
  for (let i = 0; i < 40; i++) {
    await p.keyboard.press('Tab');
    assert.equal((await enfocado(p)).dentro, true, `tab ${i}`);
  }
  for (let i = 0; i < 5; i++) {
    await p.keyboard.press('Shift+Tab');
    assert.equal((await enfocado(p)).dentro, true, `shift+tab ${i}`);
  }
  await p.keyboard.press('Enter'); // on whatever field or button: never opens a screen behind
  assert.equal(await p.locator('[data-screen="ordenes"]').count(), 1);
  // Escape asks; "no" keeps the form as it was.
  await p.evaluate(() => (window.__respuesta = false));
  await p.keyboard.press('Escape');
  assert.deepEqual(await p.evaluate(() => window.__preguntas), ['¿Cerrar sin guardar? Se perderá lo que escribiste.']);
  assert.equal(await modal.getByPlaceholder('Nombre y apellido').inputValue(), 'Carlos');
  // A click on the veil asks too; "yes" closes.
  await p.evaluate(() => (window.__respuesta = true));
  await p.clock.runFor(1000); // the veil ignores clicks just after the dialog opens
  await p.mouse.click(5, 300);
  await modal.waitFor({ state: 'detached' });
  assert.equal(await p.evaluate(() => window.__preguntas.length), 2);
  // Opened again: empty, and Escape closes without a question.
  await p.locator('button', { hasText: 'Nueva orden' }).click();
  assert.equal(await modal.getByPlaceholder('Nombre y apellido').inputValue(), '');
  await p.keyboard.press('Escape');
  await modal.waitFor({ state: 'detached' });
  assert.equal(await p.evaluate(() => window.__preguntas.length), 2);
  assert.deepEqual(p.errores, []);
});

test('Enter hace lo que hace el botón: mano de obra, repuestos, abonos, gastos, inventario, cliente', async () => {
  const p = await abrir({
    taller_clientes: undefined,
  });
  const escribir = async (locator, texto) => {
    await locator.click();
    await p.keyboard.type(texto);
  };
  // Labour, parts and a payment, each from its own field with Enter.
  await p.locator('[data-nav="ordenes"]').click();
  await p.locator('.fila-orden', { hasText: 'T-0001' }).click();
  const modal = p.locator('[role="dialog"]');
  await modal.locator('.tab', { hasText: 'Trabajo y repuestos' }).click();
  await escribir(modal.getByPlaceholder('Descripción (ej: soldadura del escape)'), 'Frenos');
  await escribir(modal.getByPlaceholder('Precio $'), '25');
  await p.keyboard.press('Enter');
  await modal.locator('.linea', { hasText: 'Frenos' }).waitFor();
  await modal.locator('button', { hasText: 'Agregar repuesto' }).click();
  // The panel that opens is ready to be typed in.
  await focoEn(p, 'aria-label', 'Repuesto del inventario');
  await escribir(modal.getByPlaceholder('Nombre del repuesto'), 'Pastilla');
  await escribir(modal.getByPlaceholder('Costo $'), '10');
  await p.keyboard.press('Enter');
  await modal.locator('.linea', { hasText: 'Pastilla' }).waitFor();
  await modal.locator('.tab', { hasText: 'Pagos' }).click();
  await escribir(modal.getByPlaceholder('Monto'), '5');
  await modal.locator('.paypick-boton', { hasText: 'Zelle' }).click();
  await modal.getByPlaceholder('Monto').click();
  await p.keyboard.press('Enter');
  await p.waitForFunction(async () => true);
  const [orden] = await ordenesDe(p);
  assert.deepEqual(
    orden.mo.map((l) => l.desc),
    ['Frenos'],
  );
  assert.deepEqual(
    orden.rep.map((l) => l.name),
    ['Pastilla'],
  );
  assert.deepEqual(
    orden.abonos.map((a) => [a.monto, a.metodo]),
    [[5, 'zelle']],
  );
  await p.keyboard.press('Escape');
  await modal.waitFor({ state: 'detached' });

  // Expenses: the fixed cost and the one-off one.
  await entrar(p, 'Gastos');
  await escribir(p.getByLabel('Nuevo gasto fijo'), 'Alquiler');
  await escribir(p.locator('.costo-campo input').first(), '300');
  await p.keyboard.press('Enter');
  await p.locator('.fijo', { hasText: 'Alquiler' }).waitFor();
  await escribir(p.getByLabel('Descripción'), 'Bolsas');
  await escribir(p.locator('.costo-campo input').nth(1), '2,5');
  await p.keyboard.press('Enter');
  await p.locator('.gasto', { hasText: 'Bolsas' }).waitFor();
  // Enter on an empty form adds nothing.
  await p.getByLabel('Descripción').click();
  await p.keyboard.press('Enter');
  assert.equal(JSON.parse(await valorDe(p, 'taller_gastos')).length, 1);

  // The parts inventory.
  await p.locator('[data-nav="repuestos"]').click();
  await escribir(p.getByLabel('Nombre del repuesto'), 'Filtro');
  await escribir(p.getByLabel('Costo $'), '4');
  await escribir(p.getByLabel('Stock'), '3');
  await p.keyboard.press('Enter');
  await p.locator('.fila-repuesto', { hasText: 'Filtro' }).waitFor();
  assert.deepEqual(
    JSON.parse(await valorDe(p, 'taller_repuestos')).map((r) => [r.name, r.costo, r.stock]),
    [['Filtro', 4, 3]],
  );

  // The customer: the edit form opens with its first field focused; Enter saves.
  await p.locator('[data-nav="clientes"]').click();
  await p.locator('.fila-cliente').first().click();
  const ficha = p.locator('[role="dialog"]');
  await ficha.getByRole('button', { name: '✎ Editar datos' }).click();
  await focoEn(p, 'placeholder', 'Nombre');
  assert.deepEqual(await enfocado(p), { dentro: true, texto: 'Nombre' });
  await p.keyboard.press('End');
  await p.keyboard.type(' María');
  await p.keyboard.press('Enter');
  await ficha.locator('.modal-titulo', { hasText: 'Ana María' }).waitFor();
  assert.deepEqual(p.errores, []);
});

test('crear la clave: el primer campo enfocado, Enter pasa al segundo y luego crea', async () => {
  const p = await nuevaPagina(uso.navegador, { almacen: { taller_cfg: CFG_MECANICA } });
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="home"]').waitFor();
  await p.locator('[data-nav="balance"]').click();
  await p.locator('[data-forma="crear"]').waitFor();
  await focoEn(p, 'placeholder', 'Nueva clave (4 a 6 números)');
  await p.keyboard.type('2580');
  await p.keyboard.press('Enter');
  await focoEn(p, 'placeholder', 'Repite la clave');
  await p.keyboard.type('2580');
  await p.keyboard.press('Enter');
  await p.locator('[data-screen="balance"]').waitFor();
  assert.deepEqual(p.errores, []);
});

// A name of 5,000 characters: two lines in the header, whole in the body, and the
// card's buttons still within reach.
test('la ficha de un cliente con un nombre larguísimo se puede recorrer', async () => {
  const largo = 'Inversiones '.repeat(420).trim();
  const p = await abrir({
    taller_ordenes: JSON.stringify([{ ...ORDEN, cliente: { nombre: largo, tel: '04141234567' } }]),
  });
  await p.locator('[data-nav="clientes"]').click();
  await p.locator('.fila-cliente').first().click();
  const ficha = p.locator('[role="dialog"]');
  const cabecera = await ficha.locator('.modal-cabecera').boundingBox();
  assert.ok(cabecera.height < 120, `cabecera de ${cabecera.height}px`);
  assert.equal(await ficha.locator('.ficha-nombre').textContent(), largo);
  const editar = ficha.getByRole('button', { name: '✎ Editar datos' });
  await editar.scrollIntoViewIfNeeded();
  const caja = await ficha.boundingBox();
  const boton = await editar.boundingBox();
  assert.ok(boton.y >= caja.y && boton.y + boton.height <= caja.y + caja.height, JSON.stringify({ caja, boton }));
  await captura(p, 'ficha-nombre-largo');
  await editar.click();
  await ficha.getByPlaceholder('Teléfono').waitFor();
  assert.deepEqual(p.errores, []);
});

// Parts typed one after another with the keyboard alone, as when a box arrives: after
// Enter the empty form waits in its first field; letters never land in a number
// field; Tabs and spaces typed on never reach another item's stock buttons.
test('repuestos seguidos con el teclado: nada cae en el stock de otro', async () => {
  const p = await abrir();
  await entrar(p, 'Repuestos');
  await p.getByLabel('Nombre del repuesto').click();
  const uno = async (nombre, costo, stock) => {
    await p.keyboard.type(nombre);
    await p.keyboard.press('Tab');
    await p.keyboard.type(costo);
    await p.keyboard.press('Tab');
    await p.keyboard.type(stock);
    await p.keyboard.press('Enter');
    await p.locator('.fila-repuesto', { hasText: nombre }).waitFor();
    await focoEn(p, 'aria-label', 'Nombre del repuesto');
  };
  await uno('Bujía', '4', '4');
  await uno('Filtro', '10', 'x3 ');
  // A Tab and a space too many: the focus stays off the first item's − and +.
  await p.keyboard.press('Tab');
  await p.keyboard.press('Tab');
  await p.keyboard.press('Tab');
  await p.keyboard.press('Tab');
  await p.keyboard.press('Tab');
  await p.keyboard.press('Space');
  await p.keyboard.press('Enter');
  assert.deepEqual(
    JSON.parse(await valorDe(p, 'taller_repuestos'))
      .map((r) => [r.name, r.stock])
      .sort(),
    [
      ['Bujía', 4],
      ['Filtro', 3],
    ],
  );
  assert.deepEqual(p.errores, []);
});

// Text typed in a panel inside a dialog (a labour line not yet added, a customer's
// edit not yet saved) is not lost to Escape: the dialog asks first.
test('Escape pregunta antes de perder una mano de obra o un cliente a medio escribir', async () => {
  const p = await abrir();
  await p.locator('[data-nav="ordenes"]').click();
  await p.locator('.fila-orden', { hasText: 'T-0001' }).click();
  const modal = p.locator('[role="dialog"]');
  await modal.locator('.tab', { hasText: 'Trabajo y repuestos' }).click();
  await modal.getByPlaceholder('Descripción (ej: soldadura del escape)').click();
  await p.keyboard.type('Soldadura');
  await p.evaluate(() => (window.__respuesta = false));
  await p.keyboard.press('Escape');
  assert.deepEqual(await p.evaluate(() => window.__preguntas), ['¿Cerrar sin guardar? Se perderá lo que escribiste.']);
  assert.equal(await modal.getByPlaceholder('Descripción (ej: soldadura del escape)').inputValue(), 'Soldadura');
  await p.evaluate(() => (window.__respuesta = true));
  await p.keyboard.press('Escape');
  await modal.waitFor({ state: 'detached' });

  // The customer's edit: a changed name asks; an untouched form closes at once.
  await p.locator('[data-nav="clientes"]').click();
  await p.locator('.fila-cliente').first().click();
  await p.getByRole('button', { name: '✎ Editar datos' }).click();
  await focoEn(p, 'placeholder', 'Nombre');
  await p.keyboard.press('Escape');
  await modal.waitFor({ state: 'detached' });
  assert.equal(await p.evaluate(() => window.__preguntas.length), 2);
  await p.locator('.fila-cliente').first().click();
  await p.getByRole('button', { name: '✎ Editar datos' }).click();
  await focoEn(p, 'placeholder', 'Nombre');
  await p.keyboard.type(' María');
  await p.evaluate(() => (window.__respuesta = false));
  await p.keyboard.press('Escape');
  assert.equal(await p.evaluate(() => window.__preguntas.length), 3);
  assert.equal(await modal.getByPlaceholder('Nombre').inputValue(), 'Ana María');
  assert.deepEqual(p.errores, []);
});
