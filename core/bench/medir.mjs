// What the benchmarks in the page's engine share: the wasm module that generates
// orders, and the median time of a call over a few runs.
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

export async function cargarGenerador() {
  globalThis.__dirname ??= '/';
  globalThis.require ??= createRequire(import.meta.url);
  const ruta = fileURLToPath(new URL('../../build/wasm/core/bench/vora_bench_wasm.mjs', import.meta.url));
  return (await import(ruta)).default();
}

export function mediana(f, veces = 15) {
  const t = [];
  for (let i = 0; i < veces; i++) {
    const a = performance.now();
    f(i);
    t.push(performance.now() - a);
  }
  return t.sort((x, y) => x - y)[Math.floor(veces / 2)];
}

export const ms = (x) => `${x.toFixed(2)} ms`;
