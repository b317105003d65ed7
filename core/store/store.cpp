#include "store/store.h"

namespace vora {

std::optional<rapidjson::Document> Store::get(const std::string& key) {
  auto text = backend_.read(key);
  if (!text) return std::nullopt;
  return json::parse(*text);
}

void Store::set(const std::string& key, const std::string& jsonText) {
  if (rawSet(key, jsonText) == Escritura::Ok)
    platform_.scheduleBackup();
  else
    escrituraFallida(key, jsonText);
}

void Store::set(const std::string& key, const Trozos& jsonText) {
  if (backend_.writeTrozos(key, jsonText) == Escritura::Ok) {
    sinGuardar_.erase(key);  // superseded by what was just kept
    platform_.scheduleBackup();
  } else {
    escrituraFallida(key, jsonText.entero());
  }
}

Escritura Store::rawSet(const std::string& key, const std::string& text) {
  const Escritura e = backend_.write(key, text);
  if (e == Escritura::Ok) sinGuardar_.erase(key);  // superseded by what was just kept
  return e;
}

void Store::del(const std::string& key) {
  backend_.remove(key);
  sinGuardar_.erase(key);
}

void Store::escrituraFallida(const std::string& key, const std::string& text) {
  sinGuardar_[key] = text;
  platform_.doBackup(key, text);
  if (avisoMostrado_) return;
  avisoMostrado_ = true;
  platform_.alerta(kMensajeLleno);
}

}  // namespace vora
