// Two real programs (two homes) on one PostgreSQL server the test starts, driven as
// the owner drives them: the counter's PC and the bench's, joined with the code from
// the administration. A payment at one shows on the other's open order; notes and a
// payment on one order both stay; the same member changed on both asks on the later;
// two intakes at once get two numbers; the server away and a PC killed meanwhile lose
// nothing; a wrong password, another program's database and a changed certificate are
// refused with clear sentences.

import { test, before, after, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Programa, hasta } from './programa_real.mjs';

const SERVIDOR = process.env.VORA_SERVIDOR_DE_PRUEBA;
const CAPTURAS = process.env.CAPTURAS;
let srv, lineas, raiz, datos;
// Below the system's ephemeral ports (32768 on), where the test's server takes its own.
let puerto = 20000 + (process.pid % 12000);
const abiertos = [];

// One line asked of the test's server, its answer.
async function alServidor(orden) {
  srv.stdin.write(orden + '\n');
  return (await lineas.next()).value;
}

before(async () => {
  raiz = mkdtempSync(join(tmpdir(), 'vora-dos-'));
  srv = spawn(SERVIDOR, [], { stdio: ['pipe', 'pipe', 'inherit'] });
  lineas = createInterface({ input: srv.stdout })[Symbol.asyncIterator]();
  datos = JSON.parse((await lineas.next()).value);
});

// Each test's programs go with it: the next test's run alone.
afterEach(async () => {
  for (const p of abiertos.splice(0)) await p.cerrar();
});

after(async () => {
  for (const p of abiertos) await p.cerrar();
  srv.stdin.end();
  await new Promise((r) => srv.on('exit', r));
  rmSync(raiz, { recursive: true, force: true });
});

// A PC of the shop: its own home, its store seeded with the shop's order T-0002.
async function equipo(nombre) {
  const carpeta = join(raiz, nombre);
  execFileSync(SERVIDOR, ['--sembrar', join(carpeta, 'data')]);
  const p = new Programa(nombre, carpeta, puerto++);
  abiertos.push(p);
  await p.abrir();
  return p;
}

async function unir(p, codigo) {
  await p.administracion();
  await p.pegar('#servidor-codigo', codigo);
  await p.clic('Unir este equipo');
  await p.esperar(`!!document.querySelector('[data-nav]') && document.body.innerText.includes('Este equipo trabaja con el servidor')
    || !document.querySelector('[data-screen="admin"]')`);
}

async function abrirOrden(p, texto = 'T-0002') {
  await p.js(`document.querySelector('[data-nav="ordenes"]').click()`);
  await p.esperar(
    `[...document.querySelectorAll('.fila-orden')].some(f => f.textContent.includes(${JSON.stringify(texto)}))`,
  );
  await p.js(
    `[...document.querySelectorAll('.fila-orden')].find(f => f.textContent.includes(${JSON.stringify(texto)})).click()`,
  );
  await p.esperar(`document.querySelectorAll('.tab').length > 0`);
}

const pestana = (p, nombre) =>
  p.js(`[...document.querySelectorAll('.tab')].find(t => t.textContent.includes(${JSON.stringify(nombre)})).click()`);

async function notasSon(p, texto) {
  await pestana(p, 'Notas');
  await p.esperar(`document.querySelector('textarea.notas')?.value === ${JSON.stringify(texto)}`);
}

// Once the page's last batch is in this PC's store.
async function guardado(p) {
  const antes = await p.js(`performance.getEntriesByName('vora-guardado')[0]?.startTime ?? 0`);
  await p.esperar(`(performance.getEntriesByName('vora-guardado')[0]?.startTime ?? 0) > ${antes}`);
}

async function captura(p, nombre) {
  if (CAPTURAS) await p.captura(join(CAPTURAS, nombre + '.png'));
}

// The counter's PC moves its data into the server; the bench's takes them.
async function taller() {
  const codigo = await alServidor('nueva');
  const a = await equipo('mostrador-' + puerto);
  await unir(a, codigo);
  const b = await equipo('banco-' + puerto);
  await unir(b, codigo);
  await b.esperar(`!document.querySelector('[data-screen="admin"]')`);
  return { a, b, codigo };
}

test('un abono en el mostrador aparece en la orden abierta del banco, y las notas del banco siguen', async () => {
  const { a, b } = await taller();
  await abrirOrden(a);
  await abrirOrden(b);
  await pestana(b, 'Notas');
  await b.escribir('textarea.notas', 'revisar frenos');
  await pestana(a, 'Pagos');
  await a.escribir('input[placeholder="Monto"]', '5');
  await a.clic('Abonar');
  const desde = Date.now();
  await pestana(b, 'Pagos');
  await b.esperar(`!!document.querySelector('.abono')`);
  console.log(`# el abono llegó al banco en ${Date.now() - desde} ms`);
  // Typed meanwhile at the bench: every key still there, and now at the counter too.
  await notasSon(b, 'revisar frenos');
  await notasSon(a, 'revisar frenos');
  await pestana(a, 'Pagos');
  assert.match(await a.js(`document.querySelector('.abono').textContent`), /\$5\.00/);
  await captura(a, 'servidor-mostrador-fusion');
  await captura(b, 'servidor-banco-fusion');
});

test('el mismo dato cambiado en los dos equipos sin servidor pregunta en el que llega después', async () => {
  const { a, b } = await taller();
  await abrirOrden(a);
  await abrirOrden(b);
  assert.equal(await alServidor('detener'), 'listo');
  await a.esperar(`!!document.querySelector('.aviso-servidor')`);
  await b.esperar(`!!document.querySelector('.aviso-servidor')`);
  assert.equal(
    await a.js(`document.querySelector('.aviso-servidor').textContent`),
    'Sin conexión con el servidor del taller: los cambios se guardan en este equipo y se enviarán cuando vuelva.',
  );
  await captura(a, 'servidor-sin-conexion');
  await pestana(a, 'Notas');
  await a.escribir('textarea.notas', 'del mostrador');
  await pestana(b, 'Notas');
  await b.escribir('textarea.notas', 'del banco');
  await guardado(a);
  await guardado(b);
  assert.equal(await alServidor('arrancar'), 'listo');
  // The later one asks; its own value is offered beside the one that arrived first.
  const tarde = await hasta(async () => {
    for (const p of [a, b]) if (await p.js(`!!document.querySelector('.choque-servidor')`)) return p;
    return null;
  }, 'la pregunta del cambio en dos equipos');
  const temprano = tarde === a ? b : a;
  const mio = tarde === a ? 'del mostrador' : 'del banco';
  const suyo = tarde === a ? 'del banco' : 'del mostrador';
  await captura(tarde, 'servidor-pregunta');
  assert.match(await tarde.js(`document.querySelector('.choque-servidor').textContent`), /cambió en los dos equipos/);
  await tarde.clic('Este equipo: ' + mio, '.choque-servidor');
  await tarde.esperar(`!document.querySelector('.choque-servidor')`);
  await notasSon(tarde, mio);
  await notasSon(temprano, mio);
  // The value not kept is in the order's history.
  await pestana(tarde, 'Historial');
  await tarde.esperar(`document.body.innerText.includes('el otro valor era «${suyo}»')`);
  await captura(tarde, 'servidor-historial');
});

test('dos ingresos al mismo tiempo reciben dos números', async () => {
  const { a, b } = await taller();
  const ingreso = async (p, nombre) => {
    await p.js(`document.querySelector('[data-nav="ordenes"]').click()`);
    await p.clic('Nueva orden');
    await p.escribir('[role=dialog] input[placeholder="Nombre y apellido"]', nombre);
    await p.escribir('[role=dialog] input[placeholder="04XX-XXXXXXX"]', '0414-5556677');
    await p.escribir('[role=dialog] input[placeholder^="Modelo"]', 'Redmi Note 12');
    await p.escribir('[role=dialog] textarea', 'No carga');
    await p.esperar(
      `[...document.querySelectorAll('[role=dialog] button')].some(b => b.textContent.includes('Crear orden') && !b.disabled)`,
    );
  };
  await ingreso(a, 'Pedro Lugo');
  await ingreso(b, 'Rosa Pinto');
  await Promise.all([a.clic('Crear orden'), b.clic('Crear orden')]);
  const numeros = async (p) =>
    p.js(`[...document.querySelectorAll('.fila-orden')].map(f => f.textContent.match(/T-\\d+/)?.[0]).sort().join(' ')`);
  for (const p of [a, b]) {
    await p.tecla('Escape');
    await p.js(`document.querySelector('[data-nav="ordenes"]').click()`);
    await p.esperar(`document.querySelectorAll('.fila-orden').length === 3`);
  }
  const enA = await numeros(a);
  assert.equal(enA, await numeros(b));
  assert.equal(new Set(enA.split(' ')).size, 3, enA);
  // Without the server each takes a number it set aside before: still none repeated.
  assert.equal(await alServidor('detener'), 'listo');
  for (const p of [a, b]) await p.esperar(`!!document.querySelector('.aviso-servidor')`);
  await ingreso(a, 'Luis Mora');
  await ingreso(b, 'Ana Rivas');
  await Promise.all([a.clic('Crear orden'), b.clic('Crear orden')]);
  for (const p of [a, b]) await p.tecla('Escape');
  assert.equal(await alServidor('arrancar'), 'listo');
  for (const p of [a, b]) {
    await p.js(`document.querySelector('[data-nav="ordenes"]').click()`);
    await p.esperar(`document.querySelectorAll('.fila-orden').length === 5`);
  }
  const todos = await numeros(a);
  assert.equal(todos, await numeros(b));
  assert.equal(new Set(todos.split(' ')).size, 5, todos);
});

test('sin servidor, un equipo matado y vuelto a abrir no pierde nada, y al volver el servidor el otro lo recibe', async () => {
  const { a, b } = await taller();
  await abrirOrden(a);
  assert.equal(await alServidor('detener'), 'listo');
  await a.esperar(`!!document.querySelector('.aviso-servidor')`);
  await pestana(a, 'Notas');
  await a.escribir('textarea.notas', 'antes de matar');
  await guardado(a);
  await a.matar();
  await a.abrir();
  await a.esperar(`!!document.querySelector('.aviso-servidor')`);
  await abrirOrden(a);
  await notasSon(a, 'antes de matar');
  assert.equal(await alServidor('arrancar'), 'listo');
  await a.esperar(`!document.querySelector('.aviso-servidor')`);
  await abrirOrden(b);
  await notasSon(b, 'antes de matar');
});

test('una copia restaurada en un equipo llega entera al otro, que lee los datos de nuevo', async () => {
  const { a, b } = await taller();
  await a.administracion();
  await a.clic('Respaldar ahora');
  await a.esperar(
    `[...document.querySelectorAll('.copias-auto button')].some(b => b.textContent.trim() === 'Restaurar')`,
  );
  await abrirOrden(a);
  await pestana(a, 'Notas');
  await a.escribir('textarea.notas', 'después de la copia');
  await abrirOrden(b);
  await notasSon(b, 'después de la copia');
  await a.tecla('Escape');
  await a.administracion();
  await a.clic('Restaurar', '.copias-auto', { abreCaja: true });
  await a.aceptarCaja();
  // The other PC reads the restored data anew: the notes written after the copy are gone there too.
  await b.esperar(`!document.querySelector('textarea.notas')`);
  await b.esperar(
    `!!document.querySelector('[data-nav]') && !document.getElementById('root').inert && performance.getEntriesByName('vora-nucleo').length > 0`,
  );
  await abrirOrden(b);
  await notasSon(b, '');
  await a.esperar(
    `!!document.querySelector('[data-nav]') && !document.getElementById('root').inert && performance.getEntriesByName('vora-nucleo').length > 0`,
  );
  await abrirOrden(a);
  await notasSon(a, '');
});

test('un repuesto agregado en un equipo aparece en el otro, y quitado allí desaparece aquí', async () => {
  const { a, b } = await taller();
  const repuestos = async (p) => {
    await p.administracion(); // the PIN opens the protected screens
    await p.js(`document.querySelector('[data-nav="repuestos"]').click()`);
    await p.esperar(`!!document.querySelector('[data-screen="repuestos"]')`);
  };
  await repuestos(a);
  await repuestos(b);
  await a.escribir('input[aria-label="Nombre del repuesto"]', 'Pantalla A54');
  await a.escribir('input[aria-label="Costo $"]', '30');
  await a.escribir('input[aria-label="Stock"]', '2');
  await a.clic('Agregar', '[data-screen="repuestos"]');
  await a.esperar(`[...document.querySelectorAll('.fila-repuesto')].some(f => f.textContent.includes('Pantalla A54'))`);
  await b.esperar(`[...document.querySelectorAll('.fila-repuesto')].some(f => f.textContent.includes('Pantalla A54'))`);
  await b.clicEn('.fila-repuesto .borrar-repuesto', { abreCaja: true });
  await b.aceptarCaja();
  await b.esperar(`!document.querySelector('.fila-repuesto')`);
  await a.esperar(`!document.querySelector('.fila-repuesto')`);
});

test('un servidor que ya tiene el taller, nombrado por su dirección, usuario y contraseña', async () => {
  // What the shop's administrator would tell: the parts of a server's data, not a code.
  const codigo = await alServidor('nueva');
  const d = JSON.parse(Buffer.from(codigo.slice(6, codigo.lastIndexOf('-')), 'base64url').toString());
  const c = await equipo('nombrado-' + puerto);
  await c.administracion();
  await c.clic('Usar un servidor que ya tiene el taller');
  for (const [etiqueta, valor] of [
    ['Dirección del servidor', d.h],
    ['Base de datos', d.d],
    ['Usuario', d.u],
    ['Contraseña', d.c],
  ])
    await c.escribir(`input[aria-label="${etiqueta}"]`, valor);
  await c.pegar('input[aria-label="Puerto"]', String(d.p));
  await c.clic('Unir con este servidor');
  await c.esperar(`document.body.innerText.includes('Este equipo trabaja con el servidor')`);
  // The certificate it showed is the one kept: the code for the next PC carries it.
  await c.clic('Mostrar el código para otro equipo');
  await c.esperar(`document.querySelector('.servidor-codigo')?.value.startsWith('VORA1-')`);
  const mostrado = await c.js(`document.querySelector('.servidor-codigo').value`);
  const m = JSON.parse(Buffer.from(mostrado.slice(6, mostrado.lastIndexOf('-')), 'base64url').toString());
  assert.equal(m.k, d.k);
});

test('una clave equivocada, una base de otro programa o un certificado cambiado: frases claras y nada unido', async () => {
  const c = await equipo('otro-' + puerto);
  await c.administracion();
  const intento = async (codigo, frase) => {
    await c.pegar('#servidor-codigo', codigo);
    await c.clic('Unir este equipo');
    await c.esperar(`document.querySelector('.servidor-error')?.textContent.includes(${JSON.stringify(frase)})`);
    assert.ok(await c.js(`!!document.querySelector('#servidor-codigo')`), 'sigue sin unirse');
  };
  await intento(datos.malaClave, 'no aceptó el usuario o la contraseña');
  await intento(datos.otraBase, 'ya tiene datos de otro programa');
  await intento('VORA1-esto-no-es-un-codigo', 'no está completo o tiene un error');
  // Joined, then the server shows another certificate: nothing more is sent to it.
  await c.pegar('#servidor-codigo', await alServidor('nueva'));
  await c.clic('Unir este equipo');
  await c.esperar(`document.body.innerText.includes('Este equipo trabaja con el servidor')`);
  assert.equal(await alServidor('certificado'), 'listo');
  await c.esperar(`document.body.innerText.includes('mostró un certificado distinto')`);
  await captura(c, 'servidor-certificado-cambiado');
});
