import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  almacenDe,
  archivosDe,
  captura,
  carpetaDe,
  CFG_MECANICA,
  digestDe,
  entrar,
  nuevaPagina,
  usarServidorYNavegador,
  valorDe,
} from './apoyo.mjs';

const uso = usarServidorYNavegador();
const PIN = digestDe('2468');

async function abrir(opciones) {
  const p = await nuevaPagina(uso.navegador, opciones);
  await p.goto(uso.servidor.url);
  await p.locator('[data-screen="home"]').waitFor();
  return p;
}

const error = (p) => p.locator('.pin-error');

test('la primera clave: solo dígitos, las reglas en orden, y una vez creada abre todo', async () => {
  const p = await abrir({ almacen: { taller_cfg: CFG_MECANICA } });
  await p.locator('.nav-item', { hasText: 'Balance' }).click();
  await p.getByText('Crea tu clave de dueño').waitFor();
  const nueva = p.getByLabel('Nueva clave (4 a 6 números)');
  const repite = p.getByLabel('Repite la clave');
  await nueva.pressSequentially('12a4');
  assert.equal(await nueva.inputValue(), '124');
  await p.getByRole('button', { name: 'Crear clave y entrar' }).click();
  await error(p).filter({ hasText: 'La clave debe tener de 4 a 6 números.' }).waitFor();
  await nueva.fill('1111');
  assert.equal(await error(p).count(), 0, 'editar borra el mensaje');
  await repite.fill('1111');
  await p.keyboard.press('Enter');
  await error(p).filter({ hasText: 'Elige una clave menos obvia (no 1234, 0000 ni números repetidos).' }).waitFor();
  await nueva.fill('1212');
  await repite.fill('1213');
  await p.keyboard.press('Enter');
  await error(p).filter({ hasText: 'Las dos claves no coinciden.' }).waitFor();
  await nueva.fill('12345678901234567890'); // pasted: six digits stay
  assert.equal(await nueva.inputValue(), '123456');
  await nueva.fill('1212');
  await repite.fill('1212');
  await p.keyboard.press('Enter');
  await p.locator('.pantalla[data-screen="balance"]:not(.bloqueo)').waitFor();
  const guardado = await valorDe(p, 'taller_pin');
  assert.match(guardado, /^pbkdf2-sha256\$600000\$[A-Za-z0-9+/]{22}==\$[A-Za-z0-9+/]{43}=$/);
  assert.ok(!guardado.includes('1212'));
  // One unlock opens every protected screen.
  await p.locator('.nav-item', { hasText: 'Gastos' }).click();
  await p.locator('.pantalla[data-screen="gastos"]:not(.bloqueo)').waitFor();
  assert.deepEqual(p.errores, []);
});

test('bloquear desde el administrador; un PIN errado vacía el campo y el mensaje se va al teclear', async () => {
  const p = await abrir({ almacen: { taller_cfg: CFG_MECANICA, taller_pin: PIN } });
  await entrar(p, 'Administrador');
  await p.getByRole('button', { name: 'Bloquear' }).click();
  await p.getByText('Entrar a Administrador').waitFor();
  const campo = p.getByLabel('PIN', { exact: true });
  // The focus moves once the card has painted.
  await p.waitForFunction(() => document.activeElement?.getAttribute('aria-label') === 'PIN');
  await campo.fill('2469');
  await p.keyboard.press('Enter');
  await error(p).filter({ hasText: 'PIN incorrecto' }).waitFor();
  assert.equal(await campo.inputValue(), '');
  await campo.press('2');
  assert.equal(await error(p).count(), 0);
  await campo.fill('2468');
  await p.getByRole('button', { name: 'Entrar' }).click();
  await p.locator('.pantalla[data-screen="admin"]:not(.bloqueo)').waitFor();
});

test('un PIN de cuatro cifras traído por una copia vieja abre y queda guardado como digest', async () => {
  const p = await abrir({ almacen: { taller_cfg: CFG_MECANICA, taller_pin: '9753' } });
  await entrar(p, 'Reportes', '9753');
  await p.waitForFunction(() => window.__voraPruebas.vaciarAlmacen().then(() => true));
  let guardado = '';
  for (let i = 0; i < 50 && !guardado.startsWith('pbkdf2'); i++) {
    await p.waitForTimeout(100);
    guardado = await valorDe(p, 'taller_pin');
  }
  assert.match(guardado, /^pbkdf2-sha256\$600000\$/);
  // A damaged value shows the creation form instead of locking the owner out.
  const q = await abrir({ almacen: { taller_cfg: CFG_MECANICA, taller_pin: 'pbkdf2-sha256$600000$c2Fs$ZGln' } });
  await q.locator('.nav-item', { hasText: 'Balance' }).click();
  await q.getByText('Crea tu clave de dueño').waitFor();
});

// A PNG of the given size, drawn by the page.
async function png(p, w, h) {
  const b64 = await p.evaluate(
    ([w, h]) => {
      const c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      const x = c.getContext('2d');
      x.fillStyle = '#3b82f6';
      x.fillRect(0, 0, w, h);
      return c.toDataURL('image/png').split(',')[1];
    },
    [w, h],
  );
  return Buffer.from(b64, 'base64');
}

const medidaDelLogo = (p) =>
  p.evaluate(async () => {
    const perfil = JSON.parse(
      await window.__voraPruebas
        .vaciarAlmacen()
        .then(() => JSON.parse(sessionStorage.getItem('vora-almacen')).taller_perfil),
    );
    if (!perfil.logo) return null;
    const img = new Image();
    img.src = perfil.logo;
    await img.decode();
    return [img.naturalWidth, img.naturalHeight, perfil.logo.slice(0, 22)];
  });

test('perfil, logo, negocio, precios y trabajos se guardan al momento', async () => {
  const p = await abrir({ almacen: { taller_cfg: CFG_MECANICA, taller_pin: PIN } });
  await entrar(p, 'Administrador');
  await p.getByPlaceholder('Dozezu El Rayo').fill('Taller <b>Rayo</b> ');
  await p.getByPlaceholder('@mitaller').fill('@rayo');
  const logo = p.locator('.admin-logo input[type="file"]');
  await logo.setInputFiles({ name: 'grande.png', mimeType: 'image/png', buffer: await png(p, 1000, 500) });
  await p.getByRole('button', { name: 'Cambiar logo' }).waitFor();
  assert.deepEqual(await medidaDelLogo(p), [200, 100, 'data:image/png;base64,']);
  await logo.setInputFiles({ name: 'chico.png', mimeType: 'image/png', buffer: await png(p, 150, 80) });
  await p.waitForFunction(() => document.querySelector('.admin-logo img')?.naturalWidth === 150);
  assert.deepEqual((await medidaDelLogo(p)).slice(0, 2), [150, 80]);
  // Not a picture: nothing changes. The same file twice: chosen again.
  await logo.setInputFiles({ name: 'falso.png', mimeType: 'image/png', buffer: Buffer.from('no soy una imagen') });
  await p.waitForTimeout(300);
  assert.deepEqual((await medidaDelLogo(p)).slice(0, 2), [150, 80]);
  await p.getByRole('button', { name: 'Quitar' }).click();
  await p.getByText('sin logo').waitFor();

  await p.getByRole('button', { name: '📱 Servicio técnico' }).click();
  const tarifa = p.getByLabel('Tarifa de mano de obra por hora ($)');
  await tarifa.fill('');
  assert.equal(await tarifa.inputValue(), ''); // what is typed stays; the store holds 0
  await tarifa.fill('12.');
  assert.equal(await tarifa.inputValue(), '12.');
  await tarifa.pressSequentially('5');
  await p.getByLabel('Margen de ganancia en repuestos (%)').fill('45');
  await p.getByText('$14.50').waitFor();
  await p.getByPlaceholder('Nuevo trabajo (ej: Alineación y balanceo)').fill('Diagnóstico');
  await p.getByPlaceholder('Precio $').fill('0');
  await p.getByRole('button', { name: 'Agregar', exact: true }).click();
  assert.equal(await p.locator('.admin-trabajos li').count(), 0, 'sin precio no se agrega');
  await p.getByPlaceholder('Precio $').fill('7,5');
  await p.getByRole('button', { name: 'Agregar', exact: true }).click();
  await p.locator('.admin-trabajos li', { hasText: 'Diagnóstico' }).waitFor();
  assert.equal(await p.getByPlaceholder('Precio $').inputValue(), '');

  const datos = await almacenDe(p);
  const perfil = JSON.parse(datos.taller_perfil);
  assert.equal(perfil.nombre, 'Taller <b>Rayo</b> ');
  assert.equal(perfil.ig, '@rayo');
  assert.equal(perfil.logo, '');
  assert.deepEqual(JSON.parse(datos.taller_cfg), {
    rubro: 'tecnico',
    tarifaHora: 12.5,
    margenRep: 45,
    garantiaDias: 30,
  });
  assert.deepEqual(
    JSON.parse(datos.taller_trabajos).map((t) => [t.name, t.precio]),
    [['Diagnóstico', 7.5]],
  );
  assert.equal(await p.locator('.marca-nombre').innerText(), 'TALLER <B>RAYO</B>');
  await captura(p, 'admin');
  assert.deepEqual(p.errores, []);
});

test('la tasa: sin cambios, guardar con Enter, el estado guardado y un texto inválido', async () => {
  const p = await abrir({
    reloj: true,
    almacen: {
      taller_cfg: CFG_MECANICA,
      taller_pin: PIN,
      taller_bcv: '36.5',
      taller_tasas: JSON.stringify([{ fecha: '2026-12-15', tasa: 36.5 }]),
    },
  });
  await entrar(p, 'Administrador');
  const campo = p.getByLabel('Tasa BCV');
  const boton = p.locator('.bcv-boton');
  assert.equal(await campo.inputValue(), '36.5');
  assert.equal(await boton.innerText(), 'Sin cambios');
  assert.ok(await boton.isDisabled());
  await campo.fill('36,50');
  assert.equal(await boton.innerText(), 'Sin cambios');
  await campo.fill('36.456');
  assert.equal(await boton.innerText(), 'Guardar tasa');
  await campo.press('Enter');
  assert.equal(await campo.inputValue(), '36.46');
  assert.equal(await boton.innerText(), '✓ Tasa guardada');
  await boton.filter({ hasText: 'Sin cambios' }).waitFor();
  assert.equal(await valorDe(p, 'taller_bcv'), '36.46');
  await campo.fill('abc');
  await campo.press('Enter');
  assert.equal(await campo.inputValue(), '36.46');
  assert.equal(await valorDe(p, 'taller_bcv'), '36.46');
});

test('una tasa del viernes el martes: la línea de inicio lleva al editor tras la clave, y confirmarla la pone al día', async () => {
  // The installed clock is Tuesday 15 December 2026; the rate was set on Friday the 11th.
  const p = await abrir({
    reloj: true,
    almacen: {
      taller_cfg: CFG_MECANICA,
      taller_pin: PIN,
      taller_bcv: '36.5',
      taller_tasas: JSON.stringify([
        { fecha: '2026-12-11', tasa: 36.5 },
        { fecha: '2026-12-10', tasa: 36.1 },
      ]),
    },
  });
  const linea = p.locator('.linea-tasa');
  assert.equal(await linea.innerText(), '⚠️ Tasa BCV del 11/12/2026: Bs 36.50 · ¿sigue vigente? Actualízala');
  await captura(p, 'tasa-atrasada-inicio');
  await linea.click();
  await p.getByLabel('PIN', { exact: true }).pressSequentially('2468');
  await p.keyboard.press('Enter');
  const campo = p.getByLabel('Tasa BCV');
  await p.waitForFunction(() => document.activeElement?.getAttribute('aria-label') === 'Tasa BCV');
  assert.equal(
    await p.locator('.bcv-fecha').innerText(),
    'Tasa BCV del 11/12/2026: Bs 36.50 · ¿sigue vigente? Actualízala',
  );
  await p.locator('.bcv-tasas summary').click();
  assert.deepEqual(await p.locator('.bcv-tasas tr').allInnerTexts(), ['11/12/2026\tBs 36.50', '10/12/2026\tBs 36.10']);
  await captura(p, 'tasa-editor');
  // The same rate, confirmed for today.
  assert.equal(await p.locator('.bcv-boton').innerText(), 'Guardar tasa');
  await campo.press('Enter');
  await p.locator('.bcv-fecha', { hasText: 'Tasa BCV del 15/12/2026: Bs 36.50' }).waitFor();
  assert.deepEqual(JSON.parse(await valorDe(p, 'taller_tasas')), [
    { fecha: '2026-12-15', tasa: 36.5 },
    { fecha: '2026-12-11', tasa: 36.5 },
    { fecha: '2026-12-10', tasa: 36.1 },
  ]);
  await p.locator('.nav-item', { hasText: 'Inicio' }).click();
  assert.equal(await p.locator('.linea-tasa').innerText(), 'Tasa BCV del 15/12/2026: Bs 36.50');
  assert.equal(await p.locator('button.linea-tasa').count(), 0);
});

test('borrar datos: dos toques, y queda perfil, tasa y tema; pide clave nueva', async () => {
  const perfil = JSON.stringify({ nombre: 'El Rayo', logo: 'data:image/png;base64,AAAA' });
  const p = await abrir({
    almacen: {
      taller_cfg: CFG_MECANICA,
      taller_pin: PIN,
      taller_perfil: perfil,
      taller_bcv: '40',
      taller_theme: '"light"',
      taller_ordenes: '[{"id":1,"nro":"T-0001"}]',
    },
  });
  await entrar(p, 'Administrador');
  const boton = p.locator('.reinicio');
  await boton.dblclick(); // a double click only arms it
  await boton.filter({ hasText: '⚠️ Toca otra vez para confirmar' }).waitFor();
  await p.waitForTimeout(300);
  assert.equal(await boton.innerText(), '⚠️ Toca otra vez para confirmar');
  // Left alone it disarms by itself.
  await boton.filter({ hasText: 'Borrar datos del taller' }).waitFor({ timeout: 10000 });
  await boton.click();
  await p.waitForTimeout(600);
  await Promise.all([p.waitForEvent('load'), boton.click()]);
  await p.locator('[data-screen="bienvenida"]').waitFor();
  const datos = await almacenDe(p);
  // The new start wrote the bound keys afresh, with their defaults.
  assert.equal(datos.taller_pin, undefined);
  assert.equal(datos.taller_ordenes, '[]');
  assert.equal(JSON.parse(datos.taller_cfg).rubro, '');
  assert.equal(datos.taller_perfil, perfil);
  assert.equal(datos.taller_bcv, '40');
  assert.equal(datos.taller_theme, '"light"');
  // Set up again: the protected screens ask for a new PIN.
  await p.locator('[data-rubro="mecanica"]').click();
  await p.getByRole('button', { name: 'Empezar a trabajar →' }).click();
  await p.locator('.nav-item', { hasText: 'Balance' }).click();
  await p.getByText('Crea tu clave de dueño').waitFor();
});

test('copia cifrada en una carpeta: se escribe sin texto legible y se restaura solo con la contraseña', async () => {
  const ordenes = '[{"id":1,"nro":"T-0001","cliente":{"nombre":"Ñandú Pérez","tel":"0414"}}]';
  const p = await abrir({ almacen: { taller_cfg: CFG_MECANICA, taller_pin: PIN, taller_ordenes: ordenes } });
  await entrar(p, 'Administrador');
  await p.evaluate(() => (window.__voraCarpetaElegida = '/media/pendrive/VORA'));
  await p.getByRole('button', { name: 'Elegir carpeta' }).click();
  await p.getByText('/media/pendrive/VORA').waitFor();
  const frase = 'mi 🔑 del taller';
  await p.getByLabel('Contraseña de las copias').fill('corta');
  await p.getByLabel('Repite la contraseña').fill('corta');
  await p.getByRole('button', { name: 'Activar copia cifrada' }).click();
  await p.getByText('La contraseña debe tener al menos 8 caracteres.').waitFor();
  await p.getByLabel('Contraseña de las copias').fill(frase);
  await p.getByLabel('Repite la contraseña').fill(frase);
  await p.getByRole('button', { name: 'Activar copia cifrada' }).click();
  await p.getByText('Última copia: hace un momento.').waitFor();
  const carpeta = await carpetaDe(p);
  const nombres = Object.keys(carpeta.archivos);
  assert.equal(nombres.length, 1);
  assert.match(nombres[0], /^vora-taller-\d{8}-\d{6}\.vora$/);
  const contenido = carpeta.archivos[nombres[0]];
  for (const claro of ['Ñandú', 'taller_ordenes', 'T-0001', frase]) assert.ok(!contenido.includes(claro), claro);
  const sobre = JSON.parse(contenido);
  assert.equal(sobre.formato, 'vora-copia-cifrada');
  assert.equal(sobre.kdf.iteraciones, 600000);
  assert.equal(sobre.cifrado.nombre, 'AES-256-GCM');
  await captura(p, 'admin-carpeta');

  // A reload of the page within the run (an import, a restore) keeps the passphrase.
  await p.reload();
  await entrar(p, 'Administrador');
  await p.getByText(/^Última copia:/).waitFor();
  assert.equal(await p.getByRole('button', { name: 'Seguir copiando' }).count(), 0);

  // The data change after the copy; a restore brings the copy's back.
  await p.locator('.nav-item', { hasText: 'Órdenes' }).click();
  await p.evaluate(() => window.__voraPruebas.vaciarAlmacen());
  await p.evaluate(() => {
    const a = JSON.parse(sessionStorage.getItem('vora-almacen'));
    a.taller_ordenes = '[]';
    sessionStorage.setItem('vora-almacen', JSON.stringify(a));
    sessionStorage.removeItem('vora-clave'); // the program starts again: its memory is new
  });
  await p.reload();
  // After a start the key is gone from memory: a quiet line says so on every screen.
  await p.locator('.aviso-carpeta', { hasText: 'Las copias cifradas están en pausa' }).waitFor();
  await entrar(p, 'Administrador');
  // And the card asks for the passphrase.
  await p.getByRole('button', { name: 'Seguir copiando' }).waitFor();
  await p.getByLabel('Contraseña de las copias').fill('otra cosa');
  await p.getByRole('button', { name: 'Seguir copiando' }).click();
  await p.getByText('La contraseña no es correcta.').waitFor();

  await p.getByRole('button', { name: 'Restaurar desde la carpeta' }).click();
  await p.getByRole('button', { name: 'Elegir' }).click();
  await p.getByLabel('Contraseña de la copia').fill('otra cosa');
  await p.getByRole('button', { name: 'Restaurar', exact: true }).click();
  await p.getByText(/la contraseña no es correcta o el archivo está dañado/).waitFor();
  assert.equal(await valorDe(p, 'taller_ordenes'), '[]');
  // A flipped byte in the copy: refused the same way, nothing written.
  await p.evaluate(() => {
    const c = JSON.parse(sessionStorage.getItem('vora-carpeta'));
    const [n] = Object.keys(c.archivos);
    const s = JSON.parse(c.archivos[n]);
    const d = s.datos;
    s.datos = d.slice(0, 40) + (d[40] === 'A' ? 'B' : 'A') + d.slice(41);
    c.archivos[n + '.bak'] = c.archivos[n];
    c.archivos[n] = JSON.stringify(s);
    sessionStorage.setItem('vora-carpeta', JSON.stringify(c));
  });
  await p.getByLabel('Contraseña de la copia').fill(frase);
  await p.getByRole('button', { name: 'Restaurar', exact: true }).click();
  await p.getByText(/la contraseña no es correcta o el archivo está dañado/).waitFor();
  assert.equal(await valorDe(p, 'taller_ordenes'), '[]');
  await p.evaluate(() => {
    const c = JSON.parse(sessionStorage.getItem('vora-carpeta'));
    const [n] = Object.keys(c.archivos).filter((k) => k.endsWith('.vora'));
    c.archivos[n] = c.archivos[n + '.bak'];
    delete c.archivos[n + '.bak'];
    sessionStorage.setItem('vora-carpeta', JSON.stringify(c));
  });
  await Promise.all([p.waitForEvent('load'), p.getByRole('button', { name: 'Restaurar', exact: true }).click()]);
  await p.locator('[data-screen="home"]').waitFor();
  assert.equal(await valorDe(p, 'taller_ordenes'), ordenes);
});

test('sin la carpeta (pendrive quitado) se avisa y las copias de este equipo siguen', async () => {
  const p = await abrir({ almacen: { taller_cfg: CFG_MECANICA, taller_pin: PIN } });
  await entrar(p, 'Administrador');
  await p.evaluate(() => (window.__voraCarpetaElegida = 'E:\\VORA'));
  await p.getByRole('button', { name: 'Elegir carpeta' }).click();
  await p.getByLabel('Contraseña de las copias').fill('contraseña larga');
  await p.getByLabel('Repite la contraseña').fill('contraseña larga');
  await p.getByRole('button', { name: 'Activar copia cifrada' }).click();
  await p.getByText('Última copia: hace un momento.').waitFor();
  await p.evaluate(() => (window.__voraCarpetaAusente = true));
  const antes = Object.keys(await archivosDe(p)).length;
  await p.getByRole('button', { name: 'Respaldar ahora' }).click();
  await p.locator('.copias-estado', { hasText: 'Copia guardada ✓' }).waitFor();
  await p.getByText(/se desconectó el pendrive/).waitFor();
  assert.equal(Object.keys(await archivosDe(p)).length, antes + 1);
  await p.getByRole('button', { name: 'Copiar ahora' }).click();
  await p.getByText('No se pudo copiar en la carpeta').waitFor();
  // Outside the administration too, until the copies resume.
  await p.locator('[data-nav="home"]').click();
  const linea = p.locator('.aviso-carpeta');
  assert.equal(
    await linea.innerText(),
    'No encuentro la carpeta de las copias cifradas (E:\\VORA). ¿Está conectada la memoria USB? Las copias de este equipo siguen.',
  );
  await captura(p, 'linea-carpeta');
  // Restoring from it says the folder is missing, not that it holds no copies.
  await p.locator('[data-nav="admin"]').click();
  await p.getByRole('button', { name: 'Restaurar desde la carpeta' }).click();
  await p
    .locator('[role="dialog"] .respaldo-texto', {
      hasText: 'No encuentro la carpeta de las copias. ¿Está conectada la memoria USB?',
    })
    .waitFor();
  await p.keyboard.press('Escape');
  await p.evaluate(() => (window.__voraCarpetaAusente = false));
  await p.locator('[data-nav="admin"]').click();
  await p.getByRole('button', { name: 'Copiar ahora' }).click();
  await linea.waitFor({ state: 'detached' });
});

// One ready order of $38.90, for the screens that show what the administration changed.
const ORDEN_LISTA = {
  id: 1,
  nro: 'T-0001',
  ts: Date.now(),
  estado: 'listo',
  cliente: { nombre: 'Carla', tel: '' },
  equipo: { tipo: 'telefono', marca: 'Samsung', modelo: 'A54', falla: 'Pantalla' },
  mo: [{ id: 1, desc: 'Pantalla', precio: 38.9 }],
  rep: [],
  abonos: [],
  notas: '',
  fotos: [],
};

test('el recibo toma el nombre, el logo y la tasa cambiados en el administrador', async () => {
  const orden = ORDEN_LISTA;
  const p = await abrir({
    almacen: { taller_cfg: CFG_MECANICA, taller_pin: PIN, taller_ordenes: JSON.stringify([orden]) },
  });
  await entrar(p, 'Administrador');
  await p.getByPlaceholder('Dozezu El Rayo').fill('Taller Nuevo');
  await p
    .locator('.admin-logo input[type="file"]')
    .setInputFiles({ name: 'l.png', mimeType: 'image/png', buffer: await png(p, 150, 80) });
  await p.getByRole('button', { name: 'Cambiar logo' }).waitFor();
  await p.getByLabel('Tasa BCV').fill('40');
  await p.getByRole('button', { name: 'Guardar tasa' }).click();
  await p.locator('[data-nav="ordenes"]').click();
  await p.locator('.fila-orden').first().click();
  await p.locator('button', { hasText: 'Recibo' }).click();
  await p.waitForFunction(() => window.__recibos.length === 1);
  const [recibo] = await p.evaluate(() => window.__recibos);
  assert.deepEqual(recibo.slice(0, 2), ['[logo]', 'Taller Nuevo']);
  assert.ok(recibo.includes('Equivale a | Bs 1.556.00'), recibo.join('\n'));
});

test('los técnicos: se anotan en el administrador, se eligen en la orden, salen en la lista y en la búsqueda', async () => {
  const orden = { ...ORDEN_LISTA, estado: 'diagnostico', mo: [] };
  const p = await abrir({
    almacen: { taller_cfg: CFG_MECANICA, taller_pin: PIN, taller_ordenes: JSON.stringify([orden]) },
  });
  await entrar(p, 'Administrador');
  const nuevo = p.getByLabel('Nuevo técnico');
  await nuevo.pressSequentially('Luis');
  await p.keyboard.press('Enter');
  await nuevo.pressSequentially('  luis ');
  await p.keyboard.press('Enter'); // the same name again: left out
  await nuevo.fill('Ana');
  await p.keyboard.press('Enter');
  await p.locator('.admin-trabajo-nombre', { hasText: 'Ana' }).waitFor();
  assert.deepEqual(JSON.parse(await valorDe(p, 'taller_cfg')).tecnicos, ['Luis', 'Ana']);
  await p.locator('[data-nav="ordenes"]').click();
  await p.locator('.fila-orden').first().click();
  await p.locator('.elegir-tecnico').selectOption('Luis');
  await p.keyboard.press('Escape');
  await p.locator('.fila-tecnico', { hasText: '👷 Luis' }).waitFor();
  await p.getByPlaceholder('Buscar por cliente, teléfono, placa/serial o número de orden…').pressSequentially('luis');
  await p.locator('.fila-orden', { hasText: 'T-0001' }).waitFor();
  await captura(p, 'tecnico-en-la-lista');
  assert.equal(JSON.parse(await valorDe(p, 'taller_ordenes'))[0].tecnico, 'Luis');
  assert.deepEqual(p.errores, []);
});

test('las condiciones del servicio: el texto sugerido, editado, y en el comprobante con la línea de la firma', async () => {
  const p = await abrir({ almacen: { taller_cfg: CFG_MECANICA, taller_pin: PIN } });
  await entrar(p, 'Administrador');
  await p.getByRole('button', { name: 'Usar el texto sugerido' }).click();
  const campo = p.locator('.admin-condiciones');
  assert.match(await campo.inputValue(), /^Los equipos no retirados 90 días/);
  await campo.press('End');
  await campo.pressSequentially(' Garantía: 30 días.');
  assert.match(JSON.parse(await valorDe(p, 'taller_perfil')).condiciones, /abandonados\..* Garantía: 30 días\.$/s);
  await captura(p, 'admin-condiciones');
  assert.deepEqual(p.errores, []);
});
