// Loads the WebAssembly build of core in Node, over an in-memory store, so the
// page's JavaScript engine can serve as the oracle for core's rules.

import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

// This Emscripten's ES6 output still reaches for CommonJS names when it runs in Node.
globalThis.__dirname ??= '/';
globalThis.require ??= createRequire(import.meta.url);

const RUTA =
  process.env.VORA_NUCLEO ?? fileURLToPath(new URL('../../../build/wasm/core/vora_core.mjs', import.meta.url));

// `enMemoria`: the store lives in core, as with the desktop host (the map then
// holds only what was loaded); with `volcado` it arrives as the host's dump does,
// each text where the dump put it.
export async function cargarNucleo(inicial = {}, { enMemoria = false, volcado = false } = {}) {
  const crear = (await import(RUTA)).default;
  // The module's bytes are the file beside its script.
  const modulo = await crear({ wasmBinary: readFileSync(RUTA.replace(/\.mjs$/, '.wasm')) });
  const almacen = new Map(Object.entries(inicial));
  modulo.platform = {
    read: (k) => (almacen.has(k) ? almacen.get(k) : null),
    write: (k, t) => (almacen.set(k, t), true),
    remove: (k) => almacen.delete(k),
    keys: () => [...almacen.keys()],
    scheduleBackup() {},
    doBackup() {},
    alerta() {},
    ahora: () => Date.now(),
    almacenCambio() {},
  };
  if (enMemoria) {
    modulo.usarAlmacenDelHost();
    if (volcado) {
      const b = volcadoDe(almacen);
      const dir = modulo._malloc(b.length);
      modulo.HEAPU8.set(b, dir);
      if (!modulo.cargarVolcado(dir, b.length)) throw new Error('volcado rechazado');
    } else {
      for (const [k, v] of almacen) modulo.cargarValor(k, v);
    }
  }
  const send = (nombre, args = {}) => JSON.parse(modulo.send(nombre, JSON.stringify(args)));
  return { send, almacen, modulo };
}

// A deterministic source of doubles that exercise number formatting: halves,
// neighbours of round values, huge, tiny, subnormal and negative values.
export function generador(semilla = 12345) {
  let s = semilla >>> 0;
  const u32 = () => ((s = (Math.imul(s, 1664525) + 1013904223) >>> 0), s);
  const bits = new DataView(new ArrayBuffer(8));
  return function siguiente() {
    switch (u32() % 9) {
      case 8: // identifiers: a time in ms plus a random fraction
        return 1765000000000 + (u32() % 1000000000) + u32() / 4294967296;
      case 0: // any bit pattern
        bits.setUint32(0, u32());
        bits.setUint32(4, u32());
        return bits.getFloat64(0);
      case 1: // cents and half cents
        return ((u32() % 2000001) - 1000000) / (u32() % 2 ? 100 : 1000);
      case 2: // a whole value just below or above a round one
        return (u32() % 100000) / 100 + (u32() % 2 ? 1 : -1) * Number.EPSILON * (1 + (u32() % 4));
      case 3: // sums as the program makes them
        return (u32() % 1000) / 10 + (u32() % 1000) / 100 + (u32() % 100) / 10;
      case 4: // powers of ten and two, around the limits of every format
        return (u32() % 2 ? 1 : -1) * Math.pow(u32() % 2 ? 10 : 2, (u32() % 600) - 320);
      case 5: // products with a rate
        return ((u32() % 100000) / 100) * 92.47;
      case 6: // quotients
        return (u32() % 100000) / ((u32() % 9999) + 1);
      default: // subnormal and tiny
        return (u32() % 2 ? 1 : -1) * (u32() % 1000) * Number.MIN_VALUE * Math.pow(2, u32() % 60);
    }
  };
}

// The host's dump: a version byte, then each key and its text, each after its
// length in bytes (4, least significant first).
function volcadoDe(valores) {
  const partes = [Uint8Array.of(1)];
  const conLargo = (t) => {
    const b = new TextEncoder().encode(t);
    const largo = new Uint8Array(4);
    new DataView(largo.buffer).setUint32(0, b.length, true);
    partes.push(largo, b);
  };
  for (const [k, v] of valores) {
    conLargo(k);
    conLargo(v);
  }
  const out = new Uint8Array(partes.reduce((n, p) => n + p.length, 0));
  let i = 0;
  for (const p of partes) out.set(p, (i += p.length) - p.length);
  return out;
}
