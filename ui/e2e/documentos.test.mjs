import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { AHORA, CFG_MECANICA, DIA, captura, nuevaPagina, ordenesDe, usarServidorYNavegador } from './apoyo.mjs';

const uso = usarServidorYNavegador();

const PERFIL = {
  nombre: 'Dozezu El Rayo',
  rif: 'J-12345678-9',
  tel: '0414-5550000',
  dir: 'Av. Bolívar, Maracay',
  ig: '',
};
const ORDEN = {
  id: AHORA - DIA,
  nro: 'T-0002',
  ts: Date.parse('2026-12-14T09:07:00-04:00'),
  estado: 'listo',
  cliente: { nombre: 'Carla Muestra', tel: '0414-123.45.67' },
  equipo: {
    tipo: 'telefono',
    marca: 'Samsung',
    modelo: 'A54',
    serial: '3569',
    km: '',
    clave: '2580',
    falla: 'Pantalla rota',
  },
  promesa: Date.parse('2026-12-16T18:00:00-04:00'),
  mo: [{ id: 1, desc: 'Cambio de pantalla', modo: 'fijo', horas: 0, precio: 20 }],
  rep: [{ id: 2, name: 'Pantalla', costo: 10, margen: 89, precio: 18.9, qty: 1 }],
  abonos: [{ monto: 15, metodo: 'pm', ts: AHORA - DIA }],
  notas: '',
  fotos: [],
};

async function abrirDetalle(navegador = uso.navegador, orden = ORDEN, chip = null) {
  const p = await nuevaPagina(navegador, {
    reloj: true,
    almacen: {
      taller_cfg: CFG_MECANICA,
      taller_perfil: JSON.stringify(PERFIL),
      taller_ordenes: JSON.stringify([orden]),
    },
  });
  await p.goto(uso.servidor.url);
  await p.locator('[data-nav="ordenes"]').click();
  if (chip) await p.locator('.chip', { hasText: chip }).click();
  await p.locator('.fila-orden').first().click();
  await p.locator('.pie-botones').waitFor();
  return p;
}

// The order delivered yesterday, paid in full.
const ENTREGADA = {
  ...ORDEN,
  estado: 'entregado',
  entregadoTs: AHORA - DIA,
  abonos: [{ monto: 38.9, ts: AHORA - DIA }],
};

const CABECERA = ['Dozezu El Rayo', 'RIF: J-12345678-9', 'Av. Bolívar, Maracay', '0414-5550000'];

test('cada documento llena el área de impresión con su recibo; el código de desbloqueo nunca sale', async () => {
  const p = await abrirDetalle();
  await p.locator('button', { hasText: 'Comprobante' }).click();
  await p.waitForFunction(() => window.__recibos.length === 1);
  await p.locator('button', { hasText: 'Recibo' }).click();
  await p.waitForFunction(() => window.__recibos.length === 2);
  await p.evaluate(() =>
    window.__voraPruebas.imprimirCierre({
      periodo: 'Hoy',
      entregas: 0,
      totMO: 0,
      totRep: 0,
      costoRep: 0,
      gastos: 0,
      neta: 0,
      porMetodo: [],
      cobrado: 0,
    }),
  );
  await p.waitForFunction(() => window.__recibos.length === 3);
  const [orden, entrega, cierre] = await p.evaluate(() => window.__recibos);
  assert.deepEqual(orden, [
    ...CABECERA,
    'Comprobante de recepción',
    'Orden | T-0002',
    'Fecha | 14/12/2026 09:07',
    'Cliente | Carla Muestra',
    'Teléfono | 0414-123.45.67',
    'Equipo | Teléfono: Samsung A54',
    'IMEI / Serial | 3569',
    'Entrega estimada | 16/12/2026',
    'Falla reportada:',
    'Pantalla rota',
    'Presupuesto inicial | $38.90 · Bs 3.597.08',
    'Abono recibido | $15.00',
    'Presente este comprobante al retirar su equipo.',
  ]);
  assert.deepEqual(entrega, [
    ...CABECERA,
    'Recibo de servicio',
    'Orden | T-0002',
    'Cliente | Carla Muestra',
    'Equipo | Samsung A54',
    'Entregado | 15/12/2026',
    // The work's warranty, its last day: delivered today, 30 days of it.
    'Garantía hasta | 14/1/2027',
    'MANO DE OBRA',
    'Cambio de pantalla | $20.00',
    'REPUESTOS',
    'Pantalla | $18.90',
    'TOTAL | $38.90',
    'Equivale a | Bs 3.597.08',
    'Abonado | − $15.00',
    'SALDO PENDIENTE | $23.90',
    'Garantía del trabajo: 30 días. ¡Gracias por su confianza!',
  ]);
  // The paper says when it was printed (the tests' clock starts at 10:00 on the 15th).
  const [impreso] = cierre.splice(CABECERA.length + 1, 1);
  assert.match(impreso, /^Impreso \| 15\/12\/2026 10:0\d$/);
  assert.deepEqual(cierre, [
    ...CABECERA,
    'Cierre · Hoy',
    'Órdenes entregadas | 0',
    'Mano de obra | $0.00',
    'Repuestos (venta) | $0.00',
    'Costo de repuestos | − $0.00',
    'Gastos del período | − $0.00',
    'GANANCIA NETA | $0.00',
    'COBRADO POR MÉTODO',
    'Total cobrado | $0.00',
    'Documento interno del taller.',
  ]);
  for (const texto of await p.evaluate(() => window.__impresiones)) assert.ok(!texto.includes('2580'));
  assert.equal(await p.evaluate(() => document.getElementById('print-area').textContent), '');

  // Two requests within 80 ms: one dialog, with the second document.
  await p.evaluate(() => {
    const [comprobante, recibo] = ['Comprobante', 'Recibo'].map((t) =>
      [...document.querySelectorAll('.pie-botones button')].find((b) => b.textContent.includes(t)),
    );
    comprobante.click();
    setTimeout(() => recibo.click(), 30);
  });
  await p.waitForFunction(() => window.__recibos.length >= 4);
  await p.waitForTimeout(300); // and no fifth
  const recibos = await p.evaluate(() => window.__recibos);
  assert.equal(recibos.length, 4);
  assert.equal(recibos[3][4], 'Recibo de servicio');
  // The order's history notes the papers whose dialog opened: not the one replaced.
  const guardada = (await ordenesDe(p)).find((o) => o.nro === 'T-0002');
  assert.deepEqual(
    guardada.historial.filter((e) => e.tipo === 'impreso').map((e) => e.texto),
    ['Comprobante de recepción', 'Recibo de servicio', 'Recibo de servicio'],
  );
  assert.deepEqual(p.errores, []);
});

test('el botón de WhatsApp abre el chat con el mensaje y la pantalla queda igual', async () => {
  const p = await abrirDetalle();
  await p.context().route('https://wa.me/**', (r) => r.fulfill({ body: 'chat' }));
  const ventana = p.waitForEvent('popup');
  await p.locator('.boton-wa').click();
  const chat = await ventana;
  const url = new URL(chat.url());
  assert.equal(url.origin + url.pathname, 'https://wa.me/584141234567');
  const texto = url.searchParams.get('text');
  assert.equal(
    texto,
    'Hola Carla 👋, le escribimos de *Dozezu El Rayo* por su orden *T-0002* (📱 Samsung A54).\n\n' +
      '🎉 *¡Buenas noticias! Su equipo ya está listo para retirar.*\n\n' +
      '*Trabajos realizados:*\n• Cambio de pantalla — $20.00\n*Repuestos:*\n• Pantalla — $18.90\n\n' +
      '*Total: $38.90* (Bs 3.597.08)\nSaldo pendiente: *$23.90* (Bs 2.210.03)\n\n📞 0414-5550000',
  );
  assert.match(chat.url(), /\?text=Hola%20Carla%20%F0%9F%91%8B%2C%20le%20escribimos%20de%20\*Dozezu/);
  assert.match(chat.url(), /%0A%0A/);
  assert.equal(await p.locator('.modal-titulo').innerText(), 'T-0002 · Carla Muestra', 'la pantalla sigue igual');
  assert.equal(p.url(), uso.servidor.url);
  assert.deepEqual(p.errores, []);
});

test('el presupuesto enviado por WhatsApp espera la respuesta, y «Aprobó» la deja en el historial', async () => {
  const p = await abrirDetalle(uso.navegador, { ...ORDEN, estado: 'diagnostico' });
  await p.context().route('https://wa.me/**', (r) => r.fulfill({ body: 'chat' }));
  const ventana = p.waitForEvent('popup');
  await p.locator('.boton-wa').click();
  await (await ventana).close();
  const linea = p.locator('.aprobacion');
  await linea.filter({ hasText: 'Esperando aprobación del presupuesto de $38.90' }).waitFor();
  await captura(p, 'presupuesto-esperando');
  // Waiting for an answer: its own chip in the list.
  await p.keyboard.press('Escape');
  await p.locator('.chip', { hasText: 'Esperando aprobación' }).click();
  await p.locator('.fila-orden').first().click();
  await linea.getByRole('button', { name: '✓ Aprobó' }).click();
  await linea.filter({ hasText: 'Presupuesto aprobado: $38.90' }).waitFor();
  assert.equal(await linea.getByRole('button').count(), 0);
  const [guardada] = await ordenesDe(p);
  assert.deepEqual(
    guardada.historial.filter((e) => e.tipo === 'presupuesto').map((e) => [e.texto, e.monto]),
    [['aprobado', 38.9]],
  );
  assert.equal(guardada.aprobacion.estado, 'aprobada');
  assert.deepEqual(p.errores, []);
});

test('un reclamo de garantía abre la orden nueva del mismo equipo, enlazada con la entregada', async () => {
  const p = await abrirDetalle(uso.navegador, ENTREGADA, 'Todas');
  await p.locator('.hecho-garantia', { hasText: 'En garantía hasta' }).waitFor();
  await p.getByRole('button', { name: '🛡️ Reclamo de garantía' }).click();
  await p.locator('.modal-titulo', { hasText: 'T-0003 · Carla Muestra' }).waitFor();
  await p.locator('.hecho-garantia', { hasText: 'Garantía de T-0002' }).waitFor();
  await captura(p, 'reclamo-garantia');
  const [nueva, vieja] = await ordenesDe(p);
  assert.deepEqual(nueva.garantiaDe, { id: ENTREGADA.id, nro: 'T-0002' });
  assert.deepEqual(vieja.reclamos, [{ id: nueva.id, nro: 'T-0003' }]);
  assert.deepEqual([nueva.mo, nueva.rep, nueva.abonos], [[], [], []]);
  assert.equal(nueva.equipo.serial, '3569');
  assert.deepEqual(p.errores, []);
});

// The real output: Chromium prints to PDF with the print rules; the page is turned
// into a grey image and its inked area measured.
function zonaEntintada(pdf) {
  const base = join(mkdtempSync(join(tmpdir(), 'vora-pdf-')), 'pagina');
  execFileSync('pdftoppm', ['-r', '96', '-gray', '-singlefile', pdf, base]);
  const pgm = readFileSync(base + '.pgm');
  const cabecera = /^P5\s+(\d+)\s+(\d+)\s+255\s/.exec(pgm.toString('latin1', 0, 40));
  const [ancho, alto, inicio] = [Number(cabecera[1]), Number(cabecera[2]), cabecera[0].length];
  let x0 = ancho,
    x1 = -1,
    y0 = alto,
    y1 = -1;
  for (let y = 0; y < alto; y++)
    for (let x = 0; x < ancho; x++)
      if (pgm[inicio + y * ancho + x] < 200) {
        x0 = Math.min(x0, x);
        x1 = Math.max(x1, x);
        y0 = Math.min(y0, y);
        y1 = Math.max(y1, y);
      }
  return { ancho, alto, x0, x1, y0, y1, fondo: pgm[inicio] };
}

test('impreso a PDF: una sola columna de 76 mm, en blanco y negro, sin nada de la pantalla', async () => {
  const p = await abrirDetalle();
  await p.evaluate(() => (window.print = () => (window.__listo = true))); // keep the area filled
  const carpeta = mkdtempSync(join(tmpdir(), 'vora-recibos-'));
  for (const boton of ['Comprobante', 'Recibo']) {
    await p.evaluate(() => (window.__listo = false));
    await p.locator('.pie-botones button', { hasText: boton }).click();
    await p.waitForFunction(() => window.__listo);
    const pdf = join(carpeta, `${boton}.pdf`);
    await p.pdf({ path: pdf, format: 'A4' });
    if (process.env.CAPTURAS)
      execFileSync('pdftoppm', ['-r', '96', '-png', '-singlefile', pdf, join(process.env.CAPTURAS, `pdf-${boton}`)]);
    const z = zonaEntintada(pdf);
    const mm = (px) => (px * 25.4) / 96;
    assert.equal(z.fondo, 255, 'fondo blanco');
    // The rules span the column's inside: 76 mm less the 2 mm margin on each side.
    assert.ok(Math.abs(mm(z.x1 - z.x0 + 1) - 72) < 1.5, `ancho entintado ${mm(z.x1 - z.x0 + 1)} mm`);
    // Centred on the page between 6 mm margins, and nothing else on it.
    assert.ok(Math.abs((z.x0 + z.x1) / 2 - z.ancho / 2) < 4);
    assert.ok(mm(z.y0) >= 5.5, 'empieza dentro del margen');
    assert.ok(mm(z.y1 - z.y0) < 150, 'una columna corta, no la pantalla');
  }
  assert.deepEqual(p.errores, []);
});

// A long model wraps under itself; the label beside it keeps its word whole.
test('el comprobante: un modelo largo no parte la etiqueta "Equipo"', async () => {
  const p = await nuevaPagina(uso.navegador, {
    reloj: true,
    almacen: {
      taller_cfg: CFG_MECANICA,
      taller_ordenes: JSON.stringify([
        {
          ...ORDEN,
          equipo: { ...ORDEN.equipo, tipo: 'computadora', marca: 'Lenovo', modelo: 'IdeaPad 3 15ITL6 82H8' },
        },
      ]),
    },
  });
  await p.goto(uso.servidor.url);
  await p.locator('[data-nav="ordenes"]').click();
  await p.locator('.fila-orden').first().click();
  await p.evaluate(() => (window.print = () => (window.__listo = true)));
  await p.locator('.pie-botones button', { hasText: 'Comprobante' }).click();
  await p.waitForFunction(() => window.__listo);
  await p.emulateMedia({ media: 'print' });
  // Lines of a label: the distinct tops of its text's boxes (the cell itself
  // stretches to the row's height).
  const filas = await p.evaluate(() =>
    [...document.querySelectorAll('#print-area .rrow:not(.sola)')].map((f) => {
      const [etiqueta, valor] = f.children;
      const lineas = (e) => {
        const r = document.createRange();
        r.selectNodeContents(e);
        return new Set([...r.getClientRects()].map((x) => Math.round(x.top))).size;
      };
      return {
        texto: etiqueta.textContent,
        lineas: lineas(etiqueta),
        valor: valor.textContent,
        lineasValor: lineas(valor),
      };
    }),
  );
  const equipo = filas.find((f) => f.texto === 'Equipo');
  assert.ok(equipo, JSON.stringify(filas));
  assert.equal(equipo.lineas, 1, JSON.stringify(equipo));
  // An amount is never broken: the label beside it gives way instead.
  for (const f of filas.filter((f) => f.valor.startsWith('$'))) assert.equal(f.lineasValor, 1, JSON.stringify(f));
  assert.ok(equipo.valor.includes('IdeaPad 3 15ITL6'), equipo.valor);
  if (process.env.CAPTURAS) {
    await p.pdf({ path: join(process.env.CAPTURAS, 'equipo-largo.pdf'), width: '80mm', height: '200mm' });
    execFileSync('pdftoppm', [
      '-r',
      '96',
      '-png',
      '-singlefile',
      join(process.env.CAPTURAS, 'equipo-largo.pdf'),
      join(process.env.CAPTURAS, 'equipo-largo'),
    ]);
  }
  assert.deepEqual(p.errores, []);
});

// The device's tag on both papers and the receipt's code, printed to PDF and read
// back by a real reader (zbarimg); a scanner typing the tag's number into the order
// search opens that order.
test('la etiqueta del equipo y el código del comprobante se leen con un lector de verdad', async () => {
  const p = await abrirDetalle();
  await p.evaluate(() => (window.print = () => (window.__listo = true))); // keep the area filled
  const carpeta = mkdtempSync(join(tmpdir(), 'vora-codigos-'));
  let texto = '';
  const imprimirAPdf = async (nombre, opciones) => {
    await p.waitForFunction(() => window.__listo);
    texto = await p.evaluate(() => document.getElementById('print-area').textContent);
    const pdf = join(carpeta, nombre + '.pdf');
    await p.pdf({ path: pdf, printBackground: true, ...opciones });
    if (process.env.CAPTURAS)
      execFileSync('pdftoppm', ['-r', '200', '-png', '-singlefile', pdf, join(process.env.CAPTURAS, nombre)]);
    return pdf;
  };
  const leer = (pdf) => {
    const base = join(carpeta, 'lectura');
    execFileSync('pdftoppm', ['-r', '300', '-gray', '-singlefile', pdf, base]);
    return execFileSync('zbarimg', ['-q', '--raw', base + '.pgm'])
      .toString()
      .trim();
  };
  const tamanoMm = (pdf) => {
    const [, a, b] = /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(execFileSync('pdfinfo', [pdf]).toString());
    return [Math.round((Number(a) * 25.4) / 72), Math.round((Number(b) * 25.4) / 72)];
  };
  for (const [boton, nombre, ancho, alto] of [
    ['Etiqueta 62 × 29 mm', 'etiqueta-62x29', 62, 29],
    ['Rollo de 76 mm', 'etiqueta-76', 76, 40],
  ]) {
    await p.evaluate(() => (window.__listo = false));
    await p.locator('.modal-cabecera button', { hasText: 'Etiqueta' }).click();
    await p.getByRole('button', { name: boton }).click();
    const pdf = await imprimirAPdf(nombre, { preferCSSPageSize: true });
    assert.deepEqual(tamanoMm(pdf), [ancho, alto], nombre);
    assert.equal(leer(pdf), 'T-0002', nombre);
    const lineas = ['T-0002', 'Carla Muestra', 'Samsung A54', 'IMEI / Serial: 3569'];
    // The roll's tag a line for each date; the small label both on one.
    const fechas = ancho === 76 ? ['Recibido 14/12/2026', 'Entrega 16/12/2026'] : ['Rec. 14/12 · Ent. 16/12'];
    for (const t of [...lineas, ...fechas]) assert.ok(texto.includes(t), `${nombre}: ${t} en ${texto}`);
  }
  // The intake receipt: a chat with the shop, the order named.
  await p.evaluate(() => (window.__listo = false));
  await p.locator('.pie-botones button', { hasText: 'Comprobante' }).click();
  const recibo = await imprimirAPdf('comprobante-qr', { format: 'A4' });
  assert.equal(leer(recibo), 'https://wa.me/584145550000?text=Hola%2C%20consulto%20por%20mi%20orden%20T-0002');
  assert.ok(texto.includes('Escanea para preguntar por tu equipo'), texto);
  // A reader at the order list types the number and Enter.
  await p.evaluate(() => (window.print = () => {}));
  await p.getByRole('button', { name: 'Cerrar' }).click();
  await p.locator('.ordenes-buscar').click();
  await p.keyboard.type('T-0002');
  await p.keyboard.press('Enter');
  await p.locator('.pie-botones').waitFor();
  // A number the shop never gave, and a scan typed onto text left in the box: said,
  // or found; Enter on a single result opens it.
  await p.getByRole('button', { name: 'Cerrar' }).click();
  const buscar = p.locator('.ordenes-buscar');
  await buscar.fill('');
  await buscar.click();
  await p.keyboard.type('T-0099');
  await p.keyboard.press('Enter');
  assert.equal(await p.locator('.aviso-busqueda').textContent(), 'No hay orden T-0099');
  await p.keyboard.type('x');
  assert.equal(await p.locator('.aviso-busqueda').count(), 0);
  await buscar.fill('');
  await p.keyboard.type('carlT-0002');
  await p.keyboard.press('Enter');
  await p.locator('.pie-botones').waitFor();
  await p.getByRole('button', { name: 'Cerrar' }).click();
  await buscar.fill('');
  await p.keyboard.type('t2');
  await p.locator('.fila-orden').waitFor();
  assert.equal(await p.locator('.fila-orden').count(), 1);
  await p.keyboard.press('Enter');
  await p.locator('.pie-botones').waitFor();
  assert.deepEqual(p.errores, []);
});

// A stroke as a hand draws it: pressed, moved in small steps, released.
async function firmarConElRaton(p, forma = (t) => [40 + 480 * t, 100 + 50 * Math.sin(t * 12)]) {
  const caja = await p.locator('.firma-lienzo').boundingBox();
  const escala = caja.width / 600;
  const [x0, y0] = forma(0);
  await p.mouse.move(caja.x + x0 * escala, caja.y + y0 * escala);
  await p.mouse.down();
  for (let i = 1; i <= 40; i++) {
    const [x, y] = forma(i / 40);
    await p.mouse.move(caja.x + x * escala, caja.y + y * escala);
  }
  await p.mouse.up();
}

const imagenDePrueba = (p, color) =>
  p.evaluate(async (c) => {
    const lienzo = document.createElement('canvas');
    lienzo.width = 640;
    lienzo.height = 480;
    const ctx = lienzo.getContext('2d');
    ctx.fillStyle = c;
    ctx.fillRect(0, 0, 640, 480);
    return lienzo.toDataURL('image/png').split(',')[1];
  }, color);

test('la entrega se firma en la pantalla: un punto no es firma; la firma sale sobre el nombre; las fotos se ven en grande', async () => {
  const p = await abrirDetalle(uso.navegador, ENTREGADA, 'Todas');
  // Photos added from the detail (two at once), then opened large and gone through by key.
  const [roja, azul] = [await imagenDePrueba(p, '#c00'), await imagenDePrueba(p, '#00c')];
  await p.locator('.fotos input[type="file"]').setInputFiles([
    { name: 'antes.png', mimeType: 'image/png', buffer: Buffer.from(roja, 'base64') },
    { name: 'despues.png', mimeType: 'image/png', buffer: Buffer.from(azul, 'base64') },
  ]);
  await p.waitForFunction(() => document.querySelectorAll('.foto-tira-boton').length === 2);
  await p.getByRole('button', { name: 'Ver la foto 1 en grande' }).click();
  await p.locator('.modal-titulo', { hasText: 'Foto 1 de 2' }).waitFor();
  await p.keyboard.press('ArrowRight');
  await p.locator('.modal-titulo', { hasText: 'Foto 2 de 2' }).waitFor();
  // Large, as it was taken (640 px here), not the 280 px of the strip.
  await p.waitForFunction(() => document.querySelector('.foto-grande')?.naturalWidth === 640);
  await captura(p, 'foto-grande');
  await p.keyboard.press('Escape');
  await p.locator('.modal-titulo', { hasText: 'Foto' }).waitFor({ state: 'detached' });
  await p.locator('.modal-titulo', { hasText: 'T-0002' }).waitFor();
  // A wrong shot taken out, after a question, from its large view.
  await p.getByRole('button', { name: 'Ver la foto 2 en grande' }).click();
  await p.getByRole('button', { name: 'Quitar esta foto' }).click();
  await p.locator('.modal-titulo', { hasText: 'Foto' }).waitFor({ state: 'detached' });
  assert.equal(await p.locator('.foto-tira-boton').count(), 1);
  assert.deepEqual(await p.evaluate(() => window.__preguntas), [
    '¿Quitar esta foto de la orden? Queda anotado en el historial.',
  ]);

  // One dot is no signature: the pad says so and keeps nothing.
  await p.getByRole('button', { name: '✍️ Firmar la entrega' }).click();
  const caja = await p.locator('.firma-lienzo').boundingBox();
  await p.mouse.click(caja.x + caja.width / 2, caja.y + caja.height / 2);
  await p.getByRole('button', { name: 'Guardar firma' }).click();
  await p
    .getByRole('alert')
    .filter({ hasText: 'La firma quedó muy corta. Pide al cliente que firme otra vez, con su nombre o su rúbrica.' })
    .waitFor();
  assert.equal((await ordenesDe(p))[0].firmas, undefined);
  await p.getByRole('button', { name: 'Borrar' }).click();
  await firmarConElRaton(p);
  await captura(p, 'firma-pad');
  await p.getByRole('button', { name: 'Guardar firma' }).click();
  await p.locator('.firma-hecha', { hasText: 'Firma de entrega ✓' }).waitFor();
  const [guardada] = await ordenesDe(p);
  assert.match(guardada.firmas.entrega, /^data:image\/png;base64,/);
  assert.equal(guardada.fotos.length, 1);
  assert.deepEqual(
    guardada.historial.map((e) => [e.tipo, e.texto]),
    [
      ['foto', 'agregada'],
      ['foto', 'agregada'],
      ['foto', 'quitada'],
      ['firma', 'entrega'],
    ],
  );
  // The pad's image is the ink alone, some kilobytes.
  assert.ok(guardada.firmas.entrega.length < 40_000, String(guardada.firmas.entrega.length));
  // The delivery's paper carries it above the customer's name, and no line to sign on.
  await p.locator('.pie-botones button', { hasText: 'Recibo' }).click();
  await p.waitForFunction(() => window.__recibos.length === 1);
  const recibo = await p.evaluate(() => window.__recibos[0]);
  assert.deepEqual(recibo.slice(recibo.indexOf('[firma]'), recibo.indexOf('[firma]') + 2), [
    '[firma]',
    'Carla Muestra',
  ]);
  assert.ok(!recibo.some((r) => r.startsWith('Firma del cliente')));
  assert.deepEqual(p.errores, []);
});

test('el ingreso se firma en el formulario: la firma sale en el comprobante sobre el nombre del cliente', async () => {
  const p = await abrirDetalle();
  await p.keyboard.press('Escape');
  await p.locator('button', { hasText: 'Nueva orden' }).click();
  const modal = p.locator('[role="dialog"]');
  await modal.getByPlaceholder('Nombre y apellido').pressSequentially('Luis Pardo');
  await modal.getByPlaceholder('04XX-XXXXXXX').pressSequentially('0414-2223344');
  await modal.getByPlaceholder('Modelo…').pressSequentially('Moto G');
  await modal.getByPlaceholder('Ej: no enciende, ruido al frenar, pantalla rota…').pressSequentially('No carga');
  await modal.getByRole('button', { name: 'Firmar en la pantalla' }).click();
  await firmarConElRaton(p);
  // Escape on a pad with ink asks first; refused, the signature stays to be saved.
  await p.evaluate(() => (window.__respuesta = false));
  await p.keyboard.press('Escape');
  await p.evaluate(() => (window.__respuesta = true));
  await p.getByRole('button', { name: 'Guardar firma' }).click();
  await modal.locator('.firma-mini').waitFor();
  await modal.getByRole('button', { name: 'Firmar de nuevo' }).waitFor();
  await modal.locator('button', { hasText: 'Crear e imprimir' }).click();
  await p.locator('.modal-titulo', { hasText: 'Luis Pardo' }).waitFor();
  const [nueva] = await ordenesDe(p);
  assert.match(nueva.firmas.ingreso, /^data:image\/png;base64,/);
  assert.deepEqual(
    nueva.historial.slice(0, 2).map((e) => e.tipo),
    ['creada', 'firma'],
  );
  await p.waitForFunction(() => window.__recibos.length === 1);
  const recibo = await p.evaluate(() => window.__recibos[0]);
  assert.deepEqual(recibo.slice(recibo.indexOf('[firma]'), recibo.indexOf('[firma]') + 2), ['[firma]', 'Luis Pardo']);
  await p.locator('.firma-hecha', { hasText: 'Firma de recepción ✓' }).waitFor();
  assert.deepEqual(p.errores, []);
});

// The store lost a photo's or a signature's row: shown as absent, and the paper keeps
// the line to sign on by hand.
test('una foto o una firma que el almacén ya no tiene no se ve rota ni rompe nada', async () => {
  const perdida = 'vora://app/fotos/' + '0'.repeat(64);
  const p = await abrirDetalle(
    uso.navegador,
    { ...ENTREGADA, fotos: [perdida], firmas: { entrega: perdida } },
    'Todas',
  );
  await p.waitForFunction(
    () => !document.querySelector('.foto-tira-boton') && !!document.querySelector('.firma-hecha'),
  );
  assert.equal(await p.locator('.firma-hecha img').isHidden(), true);
  await p.getByRole('button', { name: '📷 Agregar foto' }).waitFor();
  await p.locator('.pie-botones button', { hasText: 'Recibo' }).click();
  await p.waitForFunction(() => window.__recibos.length === 1);
  const recibo = await p.evaluate(() => window.__recibos[0]);
  assert.ok(!recibo.includes('[firma]'));
  assert.deepEqual(
    recibo.slice(
      recibo.indexOf('Firma del cliente: ____________________'),
      recibo.indexOf('Firma del cliente: ____________________') + 2,
    ),
    ['Firma del cliente: ____________________', 'Carla Muestra'],
  );
  assert.deepEqual(p.errores, []);
});
