// The contract between core and the page, checked: every answer core gave in the
// end-to-end tests (recorded by e2e/apoyo.mjs into the folder named here) is written
// out as a value of the type the page declares for it (src/contrato/llamadas.ts, Llamadas), and
// TypeScript checks them. A member missing, one the type does not name, or one of
// another kind fails, naming the call.
//
//   node scripts/contrato.mjs ../build/contrato

import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const ui = fileURLToPath(new URL('..', import.meta.url));
const carpeta = process.argv[2];
if (!carpeta) {
  console.error('falta la carpeta de las respuestas');
  process.exit(2);
}

const respuestas = new Map();
for (const f of readdirSync(carpeta).filter((n) => n.endsWith('.json')))
  for (const [nombre, lista] of Object.entries(JSON.parse(readFileSync(`${carpeta}/${f}`, 'utf8')))) {
    const ya = respuestas.get(nombre) ?? new Set();
    for (const r of lista) ya.add(r);
    respuestas.set(nombre, ya);
  }

const lineas = [
  '// Made by scripts/contrato.mjs from the answers core gave in the end-to-end tests.',
  "import type { Llamadas } from '../src/core';",
  'type R<K extends keyof Llamadas> = Llamadas[K][1];',
];
const deLinea = new Map();
let n = 0;
for (const [nombre, lista] of [...respuestas].sort())
  for (const texto of lista) {
    const { ok } = JSON.parse(texto);
    deLinea.set(lineas.length + 1, nombre);
    lineas.push(`export const r${n++}: R<${JSON.stringify(nombre)}> = ${JSON.stringify(ok) ?? 'null'};`);
  }

const dir = `${ui}.contrato`;
rmSync(dir, { recursive: true, force: true });
mkdirSync(dir);
writeFileSync(`${dir}/respuestas.ts`, lineas.join('\n') + '\n');
writeFileSync(
  `${dir}/tsconfig.json`,
  JSON.stringify({
    extends: '../tsconfig.json',
    compilerOptions: { noUnusedLocals: false },
    include: ['respuestas.ts'],
  }),
);

const llamadas = [...readFileSync(`${ui}src/contrato/llamadas.ts`, 'utf8').matchAll(/^ {2}'([a-zA-Z/]+)': \[/gm)].map(
  (m) => m[1],
);
const sinVer = llamadas.filter((l) => !respuestas.has(l));
console.log(
  `contrato: ${n} respuestas de ${respuestas.size} llamadas de ${llamadas.length} comprobadas contra sus tipos` +
    (sinVer.length ? ` (sin respuesta en las pruebas: ${sinVer.join(', ')})` : ''),
);
try {
  execFileSync('npx', ['tsc', '--noEmit', '-p', `${dir}/tsconfig.json`], { cwd: ui, encoding: 'utf8' });
} catch (e) {
  const salida = String(e.stdout ?? '') + String(e.stderr ?? '');
  for (const l of salida.split('\n')) {
    const m = /respuestas\.ts\((\d+),\d+\): (.*)/.exec(l);
    if (m) console.error(`✗ ${deLinea.get(Number(m[1])) ?? '?'}: ${m[2]}`);
    else if (l.trim() && !l.startsWith(' ')) console.error(l);
  }
  process.exit(1);
}
