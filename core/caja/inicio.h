#pragma once
// The home screen's figures: open work, what is owed and what came in today, and
// the deliveries that are overdue or due by the end of tomorrow.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "domain/registros.h"

namespace vora::caja {

// How many overdue orders the home screen's box names, with a button each: a
// screenful at 1024×600. Past them the box says how many more, and one button opens
// the order list with all of them (a shop ten years in may have thousands).
inline constexpr size_t kVencidasNombradas = 8;

struct Inicio {
  int activas = 0;
  std::vector<const Orden*> listas;    // state "listo", stored order
  double porCobrar = 0;                // Σ saldo over every order
  double cobradoHoy = 0;               // payments dated today or later
  std::vector<const Orden*> vencidas;  // promised before now, stored order
  std::vector<const Orden*> proximas;  // promised from now to the end of tomorrow, earliest first
};

Inicio inicio(const Ordenes& ordenes, double ahora);

// What of an order the figures above are made of: equal keys before and after a
// change mean that change left them as they were (a note, say).
std::string claveEnInicio(const Orden& o);

// The figures kept between redraws: worked out again only when the orders changed,
// or when the clock passed a moment that moves one of them (a promise falling due,
// midnight).
class InicioGuardado {
 public:
  const Inicio& de(const Ordenes& ordenes, uint64_t version, double ahora);
  // The moments between which the figures last worked out hold: [desde, hasta).
  std::pair<double, double> vigencia() const { return {desde_, hasta_}; }

 private:
  Inicio inicio_;
  bool hecho_ = false;
  uint64_t version_ = 0;
  double desde_ = 0, hasta_ = 0;  // the figures hold for ahora in [desde_, hasta_)
};

}  // namespace vora::caja
