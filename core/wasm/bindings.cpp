// The only place JavaScript meets C++. The page puts its platform object on the
// module as `platform` before the first call; core reaches the store and the
// page's effects through it. Everything else travels through send().

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <memory>
#include <string>

#include "app/nucleo.h"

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

class PlataformaJs : public vora::Platform {
 public:
  void scheduleBackup() override { plataforma().call<void>("scheduleBackup"); }
  void doBackup(const std::string& key, const std::string& text) override {
    plataforma().call<void>("doBackup", key, text);
  }
  void alerta(const std::string& mensaje) override { plataforma().call<void>("alerta", mensaje); }
  double ahora() override { return plataforma().call<double>("ahora"); }
};

BackendJs backend;
PlataformaJs platform;
std::unique_ptr<vora::Nucleo> nucleo;

std::string send(const std::string& nombre, const std::string& argsJson) {
  if (!nucleo) nucleo = std::make_unique<vora::Nucleo>(backend, platform);
  return nucleo->send(nombre, argsJson);
}

}  // namespace

EMSCRIPTEN_BINDINGS(vora) { emscripten::function("send", &send); }
