// Page benchmark: time from navigation to the first frame after the first screen
// is drawn, with an empty store and with 5,000 orders stored. Median of several
// loads in headless Chromium. Run after building: npm run bench.

import { abrirNavegador, CFG_MECANICA, nuevaPagina, servir } from '../apoyo.mjs';

const VECES = 7;

function ordenes(n) {
  const lista = [];
  for (let i = 0; i < n; i++)
    lista.push({
      id: 1765000000000 + i,
      nro: 'T-' + String(i + 1).padStart(4, '0'),
      ts: 1765000000000 - i * 3600000,
      estado: ['recibido', 'diagnostico', 'repuesto', 'reparacion', 'listo', 'entregado'][i % 6],
      cliente: { nombre: 'Cliente ' + i, tel: '0414' + String(1000000 + i) },
      equipo: {
        tipo: 'telefono',
        marca: 'Samsung',
        modelo: 'A' + (i % 90),
        serial: '3567' + i,
        km: '',
        clave: '1234',
        falla: 'Pantalla rota, táctil no responde',
      },
      promesa: i % 3 ? 1765000000000 + 86400000 : null,
      mo: [{ id: i + 0.25, desc: 'Cambio de pantalla (teléfono)', modo: 'fijo', horas: 0, precio: 15 }],
      rep: [
        { id: i + 0.5, repId: 4, name: 'Pantalla iPhone 11 (genérica)', costo: 22, margen: 40, precio: 30.8, qty: 1 },
      ],
      abonos: [{ monto: 10.81, metodo: 'pm', ts: 1765000000000, curBs: true, bcv: 92.47 }],
      notas: 'Cliente aprobó presupuesto por WhatsApp.',
      fotos: [],
    });
  return JSON.stringify(lista);
}

async function medir(navegador, url, almacen) {
  const tiempos = [];
  for (let i = 0; i < VECES; i++) {
    // The page's own storage: the desktop host's start is measured by the host's benchmark.
    const p = await nuevaPagina(navegador, { sinHost: true });
    // The first load fills the store; the measured one is the start after it.
    await p.goto(url);
    await p.waitForFunction(() => performance.getEntriesByName('vora-pantalla').length > 0);
    await p.evaluate((a) => Object.entries(a).forEach(([k, v]) => localStorage.setItem(k, v)), almacen);
    await p.reload();
    await p.waitForFunction(() => performance.getEntriesByName('vora-pantalla').length > 0);
    tiempos.push(await p.evaluate(() => performance.getEntriesByName('vora-pantalla')[0].startTime));
    if (process.env.DETALLE && i === 0)
      console.log(
        await p.evaluate(() =>
          performance
            .getEntriesByType('mark')
            .map((m) => `${m.name} ${m.startTime.toFixed(0)}`)
            .join(' | '),
        ),
      );
    await p.context().close();
  }
  tiempos.sort((a, b) => a - b);
  return tiempos[Math.floor(tiempos.length / 2)];
}

const servidor = await servir();
const navegador = await abrirNavegador();
try {
  const vacio = await medir(navegador, servidor.url, {});
  const texto = ordenes(5000);
  const lleno = await medir(navegador, servidor.url, { taller_cfg: CFG_MECANICA, taller_ordenes: texto });
  console.log(`primer dibujo, almacén vacío: ${vacio.toFixed(0)} ms (mediana de ${VECES})`);
  console.log(
    `primer dibujo, 5.000 órdenes (${(texto.length / 1e6).toFixed(1)} M caracteres): ${lleno.toFixed(0)} ms (mediana de ${VECES})`,
  );
} finally {
  await navegador.close();
  servidor.cerrar();
}
