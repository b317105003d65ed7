#pragma once
// The key-value store every record lives in: typed get/set over the backend,
// raw access for the keys handled directly, and what a refused write does.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"
#include "store/ports.h"

namespace vora {

inline constexpr const char* kMensajeLleno =
    "⚠️ El almacenamiento de la app está lleno. Tus últimos cambios se guardaron en una copia de "
    "seguridad en tu equipo, pero libera espacio (borra datos viejos o fotos) para seguir guardando "
    "con normalidad.";

class Store {
 public:
  Store(StorageBackend& backend, Platform& platform) : backend_(backend), platform_(platform) {}

  // The stored text parsed as JSON, or nothing when absent or unreadable.
  std::optional<rapidjson::Document> get(const std::string& key);

  // Stores a value already written as JSON text. On success the backup timer
  // restarts; on a refusal the old text stays, a backup carrying `text` is written
  // at once and the storage-full alert shows (once per run). Never fails outward.
  void set(const std::string& key, const std::string& jsonText);
  // The same for a long text in pieces (the lists of records).
  void set(const std::string& key, const Trozos& jsonText);

  // Removes a key; a failure is ignored.
  void del(const std::string& key);

  // Raw access, for the keys handled as plain text and for snapshots and restores.
  std::optional<std::string> raw(const std::string& key) { return backend_.read(key); }
  std::optional<Trozos> rawTrozos(const std::string& key) { return backend_.readTrozos(key); }
  Escritura rawSet(const std::string& key, const std::string& text);
  std::vector<std::string> keys() { return backend_.keys(); }

  // A write the backend took but could not keep after all.
  void escrituraFallida(const std::string& key, const std::string& text);

  // The texts the store refused, by key, until a later write of the key is kept:
  // every backup written meanwhile carries them, so the newest backup always holds
  // the owner's last change.
  const std::map<std::string, std::string>& sinGuardar() const { return sinGuardar_; }

  // Tries the refused texts again (space may have been freed): each goes back to the
  // backend as it was refused. One refused again asks for no new backup, since the
  // newest one holds it already.
  void reintentar();
  // Lets go of the refused texts the backend now keeps for good.
  void confirmarReintentos();
  // What became of the backup asked for after a refusal: the quiet line tells the
  // owner where the change is, or that it is nowhere but on the screen.
  void copiaDeRechazo(bool hecha) { copiaFallida_ = !hecha; }
  bool copiaFallida() const { return copiaFallida_; }

  Platform& platform() { return platform_; }

 private:
  StorageBackend& backend_;
  Platform& platform_;
  bool avisoMostrado_ = false;
  std::map<std::string, std::string> sinGuardar_;
  bool copiaFallida_ = false;
};

}  // namespace vora
