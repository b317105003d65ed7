// Small screens and the theme: a 1024×600 netbook (less the system's bar) and a
// 1366×768 laptop show the whole menu and every dialog's buttons; badges take the
// theme's colours.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { AHORA, captura, CFG_MECANICA, DIA, digestDe, entrar, nuevaPagina, usarServidorYNavegador } from './apoyo.mjs';

const uso = usarServidorYNavegador();

const ORDEN = {
  id: 1,
  nro: 'T-0001',
  ts: AHORA - DIA,
  estado: 'reparando',
  cliente: { nombre: 'Ana', tel: '04141234567' },
  equipo: { tipo: 'vehiculo', marca: 'Ford', modelo: 'Ka', falla: 'Frenos' },
  mo: [{ id: 1, desc: 'Frenos', precio: 25 }],
  rep: [],
  abonos: [],
};

// Whether an element is wholly inside the window.
const dentro = (p, selector) =>
  p.evaluate((s) => {
    const r = document.querySelector(s)?.getBoundingClientRect();
    return !!r && r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight && r.right <= innerWidth;
  }, selector);

for (const [ancho, alto] of [
  [1024, 560],
  [1366, 728],
]) {
  test(`una pantalla de ${ancho}×${alto}: el menú entero y los botones de cada diálogo`, async () => {
    const p = await nuevaPagina(uso.navegador, {
      reloj: true,
      ancho,
      alto,
      almacen: { taller_cfg: CFG_MECANICA, taller_pin: digestDe('2468'), taller_ordenes: JSON.stringify([ORDEN]) },
    });
    await p.goto(uso.servidor.url);
    await p.locator('[data-screen="home"]').waitFor();
    const barra = await p.evaluate(() => {
      const b = document.querySelector('.barra-lateral');
      return b && { sobra: b.scrollHeight - b.clientHeight };
    });
    assert.ok(barra, 'el menú lateral');
    assert.equal(barra.sobra, 0, 'el menú no se desplaza');
    assert.equal(await dentro(p, '.nav-item.tema'), true, '"Modo claro" se ve entero');
    await captura(p, `inicio-${ancho}x${alto}`);

    await p.locator('[data-nav="ordenes"]').click();
    await p.locator('.fila-orden').first().click();
    await p.locator('.pie-botones').waitFor();
    assert.equal(await dentro(p, '.modal-pie'), true, 'el pie del detalle');
    await captura(p, `detalle-${ancho}x${alto}`);
    await p.keyboard.press('Escape');
    await p.locator('button', { hasText: 'Nueva orden' }).click();
    await p.locator('.ingreso-crear').waitFor();
    assert.equal(await dentro(p, '.modal-pie'), true, 'el pie de la orden nueva');
    assert.equal(await dentro(p, '.modal-cabecera'), true, 'la cabecera de la orden nueva');
    await captura(p, `ingreso-${ancho}x${alto}`);
    assert.deepEqual(p.errores, []);
  });
}

test('los distintivos siguen el tema: "debe $" y el stock en el tema claro', async () => {
  const p = await nuevaPagina(uso.navegador, {
    almacen: {
      taller_cfg: CFG_MECANICA,
      taller_pin: digestDe('2468'),
      taller_theme: '"light"',
      taller_ordenes: JSON.stringify([ORDEN]),
      taller_repuestos: JSON.stringify([
        { id: 1, name: 'Filtro', costo: 4, stock: 3 },
        { id: 2, name: 'Bujía', costo: 2, stock: 9 },
      ]),
    },
  });
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="home"]').waitFor();
  const colores = (selector) =>
    p.evaluate((s) => {
      const token = (n) => {
        const e = document.createElement('span');
        e.style.color = `var(${n})`;
        document.body.append(e);
        const c = getComputedStyle(e).color;
        e.remove();
        return c;
      };
      return [...document.querySelectorAll(s)].map((b) => ({
        texto: b.textContent,
        color: getComputedStyle(b).color,
        neg: token('--neg'),
        warm: token('--warm'),
        accent: token('--accent'),
      }));
    }, selector);
  await p.locator('[data-nav="clientes"]').click();
  const [debe] = await colores('.fila-cliente .badge');
  assert.equal(debe.texto, 'debe $25.00');
  assert.equal(debe.color, debe.neg);
  assert.equal(debe.color, 'rgb(224, 82, 79)');
  await entrar(p, 'Repuestos');
  await p.locator('.badge', { hasText: 'quedan 3' }).waitFor();
  const badges = await colores('.badge');
  const quedan = badges.find((b) => b.texto === 'quedan 3');
  const stock = badges.find((b) => b.texto === 'stock 9');
  assert.equal(quedan.color, quedan.warm);
  assert.equal(stock.color, stock.accent);
  await captura(p, 'distintivos-claro');
  assert.deepEqual(p.errores, []);
});
