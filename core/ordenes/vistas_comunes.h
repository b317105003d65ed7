#pragma once
// What the order screens' views share: a state's colour and a device's line.

#include <string>
#include <string_view>

#include "domain/catalogos.h"
#include "domain/registros.h"
#include "text/texto.h"

namespace vora::ordenes::vistas {

inline constexpr std::string_view kGris = "#7A8699";

inline std::string_view colorEstado(std::string_view key) {
  const Estado* e = estadoDe(key);
  return e ? e->color : kGris;
}

// Each record text isolated (texto::aislado): a direction control pasted in a model
// never turns the rest of the line around.
inline std::string marcaModelo(const Equipo& e) {
  return texto::aislado(e.marca.value_or("")) + " " + texto::aislado(e.modelo.value_or(""));
}

// Brand, model and, when there is one, " · " and the serial.
inline std::string lineaEquipo(const Equipo& e) {
  std::string t = marcaModelo(e);
  if (!e.serial.value_or("").empty()) t += " · " + texto::aislado(*e.serial);
  return t;
}

}  // namespace vora::ordenes::vistas
