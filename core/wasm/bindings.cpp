// The only place JavaScript meets C++. The page puts its platform object on the
// module as `platform` before the first call; core reaches the store and the
// page's effects through it. Everything else travels through send().

#include <algorithm>
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/lectura_previa.h"
#include "app/nucleo.h"
#include "json/json.h"
#include "store/almacen_memoria.h"

namespace {

using emscripten::val;

val plataforma() { return val::module_property("platform"); }

class BackendJs : public vora::StorageBackend {
 public:
  std::optional<std::string> read(const std::string& key) override {
    val v = plataforma().call<val>("read", key);
    if (v.isNull() || v.isUndefined()) return std::nullopt;
    return v.as<std::string>();
  }
  vora::Escritura write(const std::string& key, const std::string& text) override {
    return plataforma().call<bool>("write", key, text) ? vora::Escritura::Ok : vora::Escritura::Lleno;
  }
  void remove(const std::string& key) override { plataforma().call<void>("remove", key); }
  std::vector<std::string> keys() override {
    return emscripten::vecFromJSArray<std::string>(plataforma().call<val>("keys"));
  }
};

// With the desktop host the values live in core's memory and travel to the host
// in batches the page sends; without it, localStorage answers every call.
std::unique_ptr<vora::AlmacenEnMemoria> memoria;

class PlataformaJs : public vora::Platform {
 public:
  void scheduleBackup() override { plataforma().call<void>("scheduleBackup"); }
  void doBackup(const std::string& key, const std::string& text) override {
    plataforma().call<void>("doBackup", key, text);
  }
  void alerta(const std::string& mensaje) override { plataforma().call<void>("alerta", mensaje); }
  double ahora() override { return plataforma().call<double>("ahora"); }
};

BackendJs local;
PlataformaJs platform;
std::unique_ptr<vora::Nucleo> nucleo;

vora::Nucleo& nucleoListo() {
  if (!nucleo) {
    vora::StorageBackend& backend = memoria ? static_cast<vora::StorageBackend&>(*memoria) : local;
    nucleo = std::make_unique<vora::Nucleo>(backend, platform);
  }
  return *nucleo;
}

std::string send(const std::string& nombre, const std::string& argsJson) {
  return nucleoListo().send(nombre, argsJson);
}

// Before the first send: the host's values, one by one.
void usarAlmacenDelHost() {
  memoria = std::make_unique<vora::AlmacenEnMemoria>([] { plataforma().call<void>("almacenCambio"); });
}
void cargarValor(const std::string& key, const std::string& text) { memoria->cargar(key, text); }
// The host's dump, copied by the page into memory it took with malloc. The store's
// texts stay in it as they are (no second copy of megabytes): it is freed with the
// last piece that still shows it.
bool cargarVolcado(size_t direccion, size_t largo) {
  auto* datos = reinterpret_cast<char*>(direccion);
  const std::shared_ptr<const void> dueno(datos, [](const void* p) { std::free(const_cast<void*>(p)); });
  return memoria->cargarVolcado(std::string_view(datos, largo), dueno);
}

// Bytes [0, llegados) of the dump at `direccion` are in place: the orders that came
// whole are read meanwhile (app/lectura_previa.h).
void avanzarVolcado(size_t direccion, size_t largo, size_t llegados) {
  vora::lecturaPrevia().avanzar(reinterpret_cast<const char*>(direccion), largo, llegados);
}

std::string almacenLote() { return memoria ? memoria->lote() : "[]"; }
std::string almacenLoteFinal() { return memoria ? memoria->loteFinal() : "[]"; }
void almacenAdoptar(const std::string& lote) {
  if (memoria) memoria->adoptar(lote);
}
// The host's answer: a JSON list of booleans, one per operation of the last batch.
// True when what the shell shows of refused changes may have changed.
bool almacenConfirmar(const std::string& guardadasJson) {
  if (!memoria) return false;
  std::vector<bool> guardadas;
  if (auto doc = vora::json::parse(guardadasJson); doc && doc->IsArray())
    for (const auto& g : doc->GetArray()) guardadas.push_back(g.IsTrue());
  const auto rechazadas = memoria->confirmar(guardadas);
  if (!nucleo) return !rechazadas.empty();
  vora::Store& store = nucleo->app().store();
  for (const auto& [key, text] : rechazadas) store.escrituraFallida(key, text);
  if (store.sinGuardar().empty()) return !rechazadas.empty();
  const size_t antes = store.sinGuardar().size();
  store.confirmarReintentos();
  // Something was kept: the store takes writes again, so what it refused before goes too.
  const bool algunaGuardada = std::find(guardadas.begin(), guardadas.end(), true) != guardadas.end();
  if (algunaGuardada && rechazadas.empty()) store.reintentar();
  return !rechazadas.empty() || store.sinGuardar().size() != antes;
}

}  // namespace

EMSCRIPTEN_BINDINGS(vora) {
  emscripten::function("send", &send);
  emscripten::function("usarAlmacenDelHost", &usarAlmacenDelHost);
  emscripten::function("cargarValor", &cargarValor);
  emscripten::function("cargarVolcado", &cargarVolcado);
  emscripten::function("avanzarVolcado", &avanzarVolcado);
  emscripten::function("almacenLote", &almacenLote);
  emscripten::function("almacenLoteFinal", &almacenLoteFinal);
  emscripten::function("almacenConfirmar", &almacenConfirmar);
  emscripten::function("almacenAdoptar", &almacenAdoptar);
}
