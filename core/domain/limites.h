#pragma once
// How far a figure may go. Past it (or not finite) a typed amount is no amount at all,
// and a stored one reads as none: no workshop charges a trillion, and no screen,
// report or paper must show "$1e+308" or "Infinity".

#include <cmath>
#include <optional>
#include <string_view>

#include "json/registro.h"

namespace vora {

inline constexpr double kMontoMaximo = 1e12;

inline bool enLimite(double v) { return std::isfinite(v) && std::fabs(v) <= kMontoMaximo; }

// A stored record's figure (an amount, a rate, a margin, a quantity): beyond the
// limit it reads as absent, and the member is written back as it came.
template <class R, class T>
constexpr json::Campo<R, T> cifra(std::string_view nombre, std::optional<T> R::*miembro) {
  return json::campoAcotado(nombre, miembro, kMontoMaximo);
}

}  // namespace vora
