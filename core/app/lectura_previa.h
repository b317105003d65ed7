#pragma once
// The orders read while the host's dump is still arriving: the page copies it into
// core's memory a piece at a time, and after each piece core reads the orders that
// came whole, so that the reading of years of orders and their transfer overlap.
// When the store is then bound, the orders read from exactly its text are taken as
// they are; any doubt (a text the one-pass reader does not read, one that was cut
// short) leaves the reading to the store's own way, from the start.

#include <cstddef>
#include <optional>
#include <string_view>

#include "domain/registros.h"
#include "json/lector.h"

namespace vora {

class LecturaPrevia {
 public:
  // Bytes [0, llegados) of a dump of `total` bytes at `base` are in place (they do
  // not change after); the first call names the dump. Reads what came whole.
  void avanzar(const char* base, size_t total, size_t llegados);
  // The orders read from exactly `texto` (the store's text of the orders, in the
  // same dump), once all of it was read; nothing otherwise. Once.
  std::optional<Ordenes> tomar(std::string_view texto);

 private:
  void leerOrdenes(size_t llegados);

  const char* base_ = nullptr;
  size_t total_ = 0;
  size_t cabecera_ = 1;                    // the next key's header, while the orders are not found
  std::optional<std::string_view> texto_;  // the orders' text in the dump, once found
  std::optional<json::Lector> lector_;
  bool primero_ = true;
  bool terminada_ = false, fallida_ = false;
  Ordenes ordenes_;
};

// The one of this run of the page.
LecturaPrevia& lecturaPrevia();

}  // namespace vora
