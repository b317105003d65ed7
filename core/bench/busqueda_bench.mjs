// Searching the order list as people type at the counter, in the page's engine, over
// 100,000 generated orders: every keystroke of each spelling is one call, as the
// search box sends it. Run after the wasm build:
//   node core/bench/busqueda_bench.mjs
import { cargarNucleo } from "../tests/js/nucleo.mjs";
import { cargarGenerador, ms } from "./medir.mjs";

const gen = await cargarGenerador();
const ordenes = gen.generar(100000, false);
const { send } = await cargarNucleo(
  {
    taller_cfg: JSON.stringify({
      rubro: "tecnico",
      tarifaHora: 10,
      margenRep: 30,
      garantiaDias: 30,
    }),
    taller_ordenes: ordenes,
  },
  { enMemoria: true },
);
send("app/vista");
const primera = performance.now();
send("ordenes/lista", { filtro: "todas", query: "x", desde: 0, cuantos: 60 });
console.log(
  `100.000 órdenes; primera búsqueda (arma el índice): ${ms(performance.now() - primera)}`,
);
// Each kind of spelling the counter types, key by key: the figures per kind, since a
// slow kind hides in a median over all of them.
const TIPOS = {
  nombres: ["maria", "gonzalez", "cliente 9"],
  "teléfonos (0412…)": ["04127778899"],
  "teléfonos (0412-…)": ["0412-777-8899"],
  "teléfonos (+58 …)": ["+58 412 777"],
  "teléfonos (412 …)": ["412 7778899"],
  placas: ["AB 123 CD", "ab123cd"],
  seriales: ["sn-0042", "35678"],
  "números de orden": ["T-0042", "t42", "4242"],
  equipos: ["samsung a32"],
};
const mediana = (l) => l[l.length >> 1];
const todas = [];
for (const [tipo, escritos] of Object.entries(TIPOS)) {
  const teclas = [];
  for (const escrito of escritos) {
    send("ordenes/lista", {
      filtro: "todas",
      query: "",
      desde: 0,
      cuantos: 60,
    });
    let q = "";
    for (const c of escrito) {
      q += c;
      const t = performance.now();
      send("ordenes/lista", {
        filtro: "todas",
        query: q,
        desde: 0,
        cuantos: 60,
      });
      teclas.push(performance.now() - t);
    }
  }
  teclas.sort((a, b) => a - b);
  todas.push(...teclas);
  console.log(
    `  ${tipo}: mediana ${ms(mediana(teclas))}, peor ${ms(teclas[teclas.length - 1])}`,
  );
}
todas.sort((a, b) => a - b);
console.log(
  `  tecla en el buscador, todas: mediana ${ms(mediana(todas))}, peor ${ms(todas[todas.length - 1])}`,
);
