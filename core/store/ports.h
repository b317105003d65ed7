#pragma once
// What core needs from the world around it. The page implements these in
// TypeScript (ui/src/platform); the native tests implement them as fakes.

#include <optional>
#include <string>
#include <vector>

#include "store/trozos.h"

namespace vora {

enum class Escritura { Ok, Lleno };

// The persistent key-value store under everything. A write either takes at once
// (Ok), is refused at once (Lleno, the old text stays), or is taken now and found
// impossible later: then the backend's owner calls Store::escrituraFallida.
class StorageBackend {
 public:
  virtual ~StorageBackend() = default;
  virtual std::optional<std::string> read(const std::string& key) = 0;
  virtual Escritura write(const std::string& key, const std::string& text) = 0;
  virtual void remove(const std::string& key) = 0;
  virtual std::vector<std::string> keys() = 0;
  // The same for a long text held in pieces; a backend that keeps pieces takes
  // them as they are, any other one the whole text.
  virtual Escritura writeTrozos(const std::string& key, const Trozos& text) { return write(key, text.entero()); }
  virtual std::optional<Trozos> readTrozos(const std::string& key) {
    auto t = read(key);
    if (!t) return std::nullopt;
    return Trozos(*t);
  }
  // Whether `text` is kept for good under `key` (a backend that keeps writes for
  // later tells what its owner confirmed, not what it took).
  virtual bool guardado(const std::string& key, const std::string& text) { return read(key) == text; }
};

// Effects core cannot do itself.
class Platform {
 public:
  virtual ~Platform() = default;
  // (Re)starts the timer that writes an automatic backup a few seconds later.
  virtual void scheduleBackup() = 0;
  // Writes a backup now, with `text` standing in for the stored text of `key`.
  virtual void doBackup(const std::string& key, const std::string& text) = 0;
  // Shows a modal message; the page shows it once the current call has returned.
  virtual void alerta(const std::string& mensaje) = 0;
  // Milliseconds since 1970-01-01 UTC.
  virtual double ahora() = 0;
};

}  // namespace vora
