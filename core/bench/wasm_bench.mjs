// Core in WebAssembly against the JavaScript engine, on the same generated texts:
// reading and writing 10,000 orders without photos and 400 with one photo each,
// and every order's balance. Run after the wasm build: node core/bench/wasm_bench.mjs
import { cargarGenerador, mediana as medianaDe } from './medir.mjs';

const m = await cargarGenerador();

const mediana = (f) => medianaDe(f, 9);

for (const [n, foto] of [[10000, false], [400, true]]) {
  const texto = m.generar(n, foto);
  m.cargar(texto);
  const leer = mediana(() => m.leer());
  const escribir = mediana(() => m.escribir());
  if (!m.igual()) throw new Error('el texto escrito no es el leído');
  let valor;
  const parse = mediana(() => (valor = JSON.parse(texto)));
  const stringify = mediana(() => JSON.stringify(valor));
  const nombre = `${n} órdenes${foto ? ' con foto' : ''} (${(texto.length / 1e6).toFixed(1)} MB)`;
  console.log(
    `${nombre}: leer ${leer.toFixed(1)} ms vs JSON.parse ${parse.toFixed(1)} ms (${(leer / parse).toFixed(2)}×); ` +
      `escribir ${escribir.toFixed(1)} ms vs JSON.stringify ${stringify.toFixed(1)} ms (${(escribir / stringify).toFixed(2)}×)`,
  );
  if (!foto) console.log(`saldo de cada una de las ${n} órdenes: ${mediana(() => m.saldos()).toFixed(2)} ms`);
}
