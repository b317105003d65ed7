/*
 * Lets tests run the core without a disk or a host: both classes implement its interfaces and keep
 * their state in public fields that a test fills beforehand and inspects afterwards.
 */
#pragma once
// An in-memory store with a settable capacity, and a platform that records what
// core asked of it.

#include <map>
#include <string>
#include <vector>

#include "store/ports.h"

namespace vora::test {

class MemoriaBackend : public StorageBackend {
 public:
  // Capacity in characters over all keys and values; 0 means unlimited.
  size_t capacidad = 0;
  std::map<std::string, std::string> datos;
  int escrituras = 0;

  std::optional<std::string> read(const std::string& key) override {
    auto it = datos.find(key);
    if (it == datos.end()) return std::nullopt;
    return it->second;
  }
  Escritura write(const std::string& key, const std::string& text) override {
    if (capacidad) {
      // Sums what the store would hold after this write. The old value of the same key is left out
      // because it is replaced, and a refused write leaves that value and escrituras as they were.
      size_t usado = key.size() + text.size();
      for (const auto& [k, v] : datos)
        if (k != key) usado += k.size() + v.size();
      if (usado > capacidad) return Escritura::Lleno;
    }
    datos[key] = text;
    ++escrituras;
    return Escritura::Ok;
  }
  void remove(const std::string& key) override { datos.erase(key); }
  std::vector<std::string> keys() override {
    std::vector<std::string> out;
    for (const auto& [k, v] : datos) out.push_back(k);
    return out;
  }
};

class PlataformaFalsa : public Platform {
 public:
  int programadas = 0;
  std::vector<std::pair<std::string, std::string>> copias;
  std::vector<std::string> alertas;
  // Stands still until a test moves it, so time stamps can be predicted.
  double reloj = 1765000000000;

  void scheduleBackup() override { ++programadas; }
  void doBackup(const std::string& key, const std::string& text) override { copias.emplace_back(key, text); }
  void alerta(const std::string& mensaje) override { alertas.push_back(mensaje); }
  double ahora() override { return reloj; }
};

}  // namespace vora::test
