// The same work as the native benchmarks, in the page's engine: Node times these
// calls against its own JSON.parse and JSON.stringify (bench/wasm_bench.mjs).

#include <emscripten/bind.h>

#include <string>

#include "domain/dinero.h"
#include "generador.h"
#include "json/registro.h"

namespace {

std::string texto;
vora::Ordenes ordenes;
std::string escrito;

std::string generar(int n, bool conFoto) { return vora::bench::ordenesGeneradas(n, conFoto); }
// Moves a text into the module once, so the timed calls measure core's work alone.
void cargar(const std::string& t) { texto = t; }
int leer() {
  ordenes = *vora::json::deTexto<vora::Ordenes>(texto);
  return static_cast<int>(ordenes.size());
}
int escribir() {
  escrito = vora::json::aTexto(ordenes, texto.size());
  return static_cast<int>(escrito.size());
}
bool igual() { return escrito == texto; }
double saldos() {
  double total = 0;
  for (const auto& o : ordenes) total += vora::saldo(o);
  return total;
}

}  // namespace

EMSCRIPTEN_BINDINGS(vora_bench) {
  emscripten::function("generar", &generar);
  emscripten::function("cargar", &cargar);
  emscripten::function("leer", &leer);
  emscripten::function("escribir", &escribir);
  emscripten::function("igual", &igual);
  emscripten::function("saldos", &saldos);
}
