// No two modules of the page import each other, even for types only, directly or
// through others: each area's code can be read from its imports down.
//
//   node scripts/circulos.mjs

import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, normalize, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

const src = fileURLToPath(new URL('../src', import.meta.url));
const archivos = [];
(function recorrer(d) {
  for (const n of readdirSync(d)) {
    const p = join(d, n);
    if (statSync(p).isDirectory()) recorrer(p);
    else if (/\.tsx?$/.test(n)) archivos.push(p);
  }
})(src);

const resolver = (desde, imp) => {
  if (!imp.startsWith('.')) return null;
  const base = normalize(join(dirname(desde), imp));
  return [base + '.ts', base + '.tsx', join(base, 'index.ts'), join(base, 'index.tsx'), base].find(
    (c) => existsSync(c) && statSync(c).isFile(),
  );
};
const grafo = new Map(
  archivos.map((f) => [
    f,
    [...readFileSync(f, 'utf8').matchAll(/from '([^']+)'/g)].map((m) => resolver(f, m[1])).filter(Boolean),
  ]),
);

// Tarjan's strongly connected components: any of more than one module is a circle.
let n = 0;
const indice = new Map(),
  bajo = new Map(),
  pila = [],
  enPila = new Set(),
  circulos = [];
function visitar(v) {
  indice.set(v, n);
  bajo.set(v, n++);
  pila.push(v);
  enPila.add(v);
  for (const w of grafo.get(v) ?? []) {
    if (!indice.has(w)) {
      visitar(w);
      bajo.set(v, Math.min(bajo.get(v), bajo.get(w)));
    } else if (enPila.has(w)) bajo.set(v, Math.min(bajo.get(v), indice.get(w)));
  }
  if (bajo.get(v) === indice.get(v)) {
    const c = [];
    let w;
    do {
      w = pila.pop();
      enPila.delete(w);
      c.push(relative(src, w));
    } while (w !== v);
    if (c.length > 1) circulos.push(c);
  }
}
for (const v of grafo.keys()) if (!indice.has(v)) visitar(v);
for (const c of circulos) console.error('✗ se importan en círculo: ' + c.join(' → '));
if (circulos.length) process.exit(1);
console.log(`sin círculos entre los ${archivos.length} módulos de la página`);
