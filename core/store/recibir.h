#pragma once
// Another PC's changes, as the shop's server has them, taken while the screens are
// open: orders one by one in place (what is being typed on this PC's screen stays in
// its field), the other records whole. Nothing of it goes into an order's history:
// the other PC wrote its own entries.

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "store/fusion.h"

namespace vora {

class App;

// `ordenes`: orders (each replaces the one with its id, or comes first when new);
// `clave`/`texto`: another key's whole new text. Answers whether anything changed,
// or nothing for a key this PC cannot take in place (the page then reads the store
// anew).
// A member both PCs changed differently, with the record it is in: an order (its id)
// or a key's whole text.
struct ChoqueEn {
  double orden = 0;
  std::string clave;
  fusion::Choque choque;
};
struct Recibido {
  bool cambio = false;
  bool recargar = false;
  std::vector<ChoqueEn> choques;  // the other PC's value is kept, this PC's is offered
};
Recibido recibirOrdenes(App& app, const rapidjson::Value& ordenes);
// `pares`: [{"base", "suyo"}]: the other PC's order and the order as this PC last had
// it from the server; each merged with this PC's own (fusion.h) in its place.
Recibido fusionarOrdenes(App& app, const rapidjson::Value& pares);
Recibido recibirClave(App& app, const std::string& clave, const std::string& texto);
// A key's whole text as the other PC saved it, merged with this PC's from `base`.
Recibido fusionarClave(App& app, const std::string& clave, const std::string& base, const std::string& suyo);

}  // namespace vora
