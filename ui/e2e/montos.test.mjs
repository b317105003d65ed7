import { test } from 'node:test';
import assert from 'node:assert/strict';
import { AHORA, CFG_MECANICA, DIA, digestDe, entrar, nuevaPagina, usarServidorYNavegador, valorDe } from './apoyo.mjs';

const uso = usarServidorYNavegador();
const PIN = digestDe('2468');

const ORDEN = {
  id: AHORA - DIA,
  nro: 'T-0001',
  ts: AHORA - DIA,
  estado: 'reparacion',
  cliente: { nombre: 'Ana Gil', tel: '0414-1234567' },
  equipo: { tipo: 'vehiculo', marca: 'Ford', modelo: 'Fiesta', falla: 'Frenos' },
  mo: [{ id: 1, desc: 'Frenos', precio: 900 }],
  rep: [],
  abonos: [],
  notas: '',
  fotos: [],
};

// Amounts typed key by key the way a Venezuelan shop types them, in a browser whose
// language is not Spanish: the text stays as typed, and a reading that is not what
// the text shows is said under the field.
test('los montos se teclean tecla a tecla, en un navegador en inglés, y nunca se leen distinto sin avisar', async () => {
  const p = await nuevaPagina(uso.navegador, {
    idioma: 'en-US',
    almacen: { taller_cfg: CFG_MECANICA, taller_pin: PIN, taller_ordenes: JSON.stringify([ORDEN]) },
  });
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="home"]').waitFor();

  // The price engine: "12,5" is 12.5 as in every amount field, never 125 nor 12;
  // "1.500" is read as shown and said; "-10" stays.
  await entrar(p, 'Administrador');
  const tarifa = p.getByLabel('Tarifa de mano de obra por hora ($)');
  await tarifa.fill('');
  await tarifa.pressSequentially('1.500');
  await p
    .locator('.aviso-monto', { hasText: 'Se leerá como $1.50. Si son 1500, escribe 1500 (sin puntos).' })
    .waitFor();
  await tarifa.fill('');
  await tarifa.pressSequentially('12,5');
  assert.equal(await tarifa.inputValue(), '12,5');
  assert.equal(await p.locator('.aviso-monto').count(), 0);
  const margen = p.getByLabel('Margen de ganancia en repuestos (%)');
  await margen.fill('');
  await margen.pressSequentially('-10');
  assert.equal(await margen.inputValue(), '-10');
  await margen.blur();
  let cfg = JSON.parse(await valorDe(p, 'taller_cfg'));
  assert.equal(cfg.tarifaHora, 12.5);
  assert.equal(cfg.margenRep, -10);
  await tarifa.fill('');
  await tarifa.pressSequentially('12.5');
  assert.equal(await p.locator('.aviso-monto').count(), 0);
  cfg = JSON.parse(await valorDe(p, 'taller_cfg'));
  assert.equal(cfg.tarifaHora, 12.5);

  // An expense: the engine's language changes nothing; a trillion and more is no amount.
  await p.locator('[data-nav="gastos"]').click();
  const monto = p.locator('.costo-campo input').nth(1);
  await p.getByLabel('Descripción').fill('Bolsas');
  await monto.pressSequentially('12,5');
  assert.equal(await monto.inputValue(), '12,5');
  assert.equal(await p.locator('.aviso-monto').count(), 0); // 12.5, as everywhere
  await monto.fill('');
  await monto.pressSequentially('1e308');
  assert.equal(await p.getByRole('button', { name: 'Registrar gasto' }).isDisabled(), true);
  await monto.fill('');
  await monto.pressSequentially('0.75');
  await p.getByRole('button', { name: 'Registrar gasto' }).click();
  assert.deepEqual(
    JSON.parse(await valorDe(p, 'taller_gastos')).map((g) => g.monto),
    [0.75],
  );

  // A payment in bolivars written with a thousands point: read by the rule, and said.
  await p.locator('[data-nav="ordenes"]').click();
  await p.locator('.fila-orden').first().click();
  await p.locator('.tab', { hasText: 'Pagos' }).click();
  await p.getByLabel('Moneda').selectOption('BS');
  await p.getByPlaceholder('Monto').pressSequentially('5.000');
  await p
    .locator('.aviso-monto', { hasText: 'Se leerá como Bs 5.00. Si son 5000, escribe 5000 (sin puntos).' })
    .waitFor();
  await p.getByPlaceholder('Monto').fill('5000');
  assert.equal(await p.locator('.aviso-monto').count(), 0);

  // A labour price and a part's cost say the same of "1.500", as every amount field.
  await p.locator('.tab', { hasText: 'Trabajo y repuestos' }).click();
  const precio = p.getByPlaceholder('Precio $');
  if (!(await precio.count())) await p.getByRole('button', { name: 'Agregar mano de obra' }).click();
  // The panel that opens takes the focus into its first field after it paints.
  await p.waitForFunction(() => document.activeElement?.getAttribute('placeholder')?.startsWith('Descripción'));
  await p.getByPlaceholder('Precio $').pressSequentially('1.500');
  await p
    .locator('.aviso-monto', { hasText: 'Se leerá como $1.50. Si son 1500, escribe 1500 (sin puntos).' })
    .waitFor();
  await p.keyboard.press('Escape'); // asks before losing the typed price
  await p.locator('[data-nav="repuestos"]').click();
  await p.getByLabel('Costo $').pressSequentially('1.234,56');
  await p
    .locator('.aviso-monto', { hasText: 'Se leerá como $1.23. Si son 1234,56, escribe 1234,56 (sin puntos).' })
    .waitFor();
  assert.deepEqual(p.errores, []);
});
