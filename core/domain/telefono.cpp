/*
 * Judges the digits alone, so "+58 414 123 4567" passes with 12; a blank field passes too.
 */
#include "domain/telefono.h"

#include <string>

#include "text/texto.h"

namespace vora {

bool telefonoValido(std::string_view tel) {
  if (texto::recortar(tel).empty()) return true;
  const std::string d = texto::digitos(tel);
  return (d.size() == 11 && d[0] == '0') || (d.size() == 12 && d.compare(0, 2, "58") == 0);
}

}  // namespace vora
