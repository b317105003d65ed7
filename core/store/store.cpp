/*
 * Passes reads and writes to the backend and keeps the last refused text of each key in
 * sinGuardar_. Refusals seen by set or reintentar go through escrituraFallida, which records the
 * text, asks for a backup and alerts once.
 */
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
    // The pieces are joined only on a refusal, because the map and doBackup take whole strings.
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
  const auto it = sinGuardar_.find(key);
  const bool yaPedida = it != sinGuardar_.end() && it->second == text;
  sinGuardar_[key] = text;
  // If A is refused twice and then B, doBackup runs for the first A and for B.
  if (!yaPedida) platform_.doBackup(key, text);
  if (avisoMostrado_) return;
  avisoMostrado_ = true;
  platform_.alerta(kMensajeLleno);
}

void Store::reintentar() {
  // A copy: a backend that refuses at once calls back into the map.
  const std::map<std::string, std::string> pendientes = sinGuardar_;
  // An Ok leaves the entry in place, as the backend may only have taken the text for later;
  // confirmarReintentos erases it once guardado agrees.
  for (const auto& [k, t] : pendientes)
    if (backend_.write(k, t) == Escritura::Lleno) escrituraFallida(k, t);
  confirmarReintentos();
}

void Store::confirmarReintentos() {
  std::erase_if(sinGuardar_, [&](const auto& e) { return backend_.guardado(e.first, e.second); });
  if (sinGuardar_.empty()) copiaFallida_ = false;
}

}  // namespace vora
