#include "app/nucleo.h"

#include <exception>

#include "json/json.h"

namespace vora {

Nucleo::Nucleo(StorageBackend& backend, Platform& platform) {
  registrarShell(registro_);
  registrarPortada(registro_);
  registrarStore(registro_);
  registrarDominio(registro_);
  registrarBienvenida(registro_);
  registrarCopias(registro_);
  registrarOrdenes(registro_);
  registrarEvidencia(registro_);
  registrarDocumentos(registro_);
  registrarAdmin(registro_);
  registrarClientes(registro_);
  registrarInventario(registro_);
  registrarCaja(registro_);
  registrarReportes(registro_);
  app_ = std::make_unique<App>(backend, platform);
}

std::string Nucleo::send(const std::string& nombre, const std::string& argsJson) {
  auto error = [](const std::string& m) { return "{\"error\":{\"message\":" + json::texto(m) + "}}"; };
  const Registro::Entrada* h = registro_.buscar(nombre);
  if (!h) return error("orden desconocida: " + nombre);
  auto args = json::parse(argsJson.empty() ? "{}" : argsJson);
  if (!args) return error("argumentos inválidos");
  // A call that may change state says so, answered or refused: the page draws again.
  const char* fin = h->efecto == Accion::cambia ? ",\"cambia\":true}" : "}";
  std::string r;
  try {
    Resultado res = h->handler(*args, *app_);
    r = res.ok ? "{\"ok\":" + res.texto + "}" : error(res.texto);
  } catch (const std::exception& e) {
    r = error(e.what());
  }
  r.pop_back();  // the closing brace, after which "cambia" goes (no copy of a large answer)
  r += fin;
  return r;
}

}  // namespace vora
