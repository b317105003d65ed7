#pragma once
// Core as the page sees it: one application state and the table of handlers,
// reached through send(name, argsJson).

#include <memory>
#include <string>

#include "app/app.h"
#include "app/registro.h"

namespace vora {

class Nucleo {
 public:
  Nucleo(StorageBackend& backend, Platform& platform);

  // Answers {"ok": result} or {"error": {"message": text}}; never throws.
  std::string send(const std::string& nombre, const std::string& argsJson);

  App& app() { return *app_; }

 private:
  Registro registro_;
  std::unique_ptr<App> app_;
};

}  // namespace vora
