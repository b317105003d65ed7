/*
 * Looks up states in FLUJO and sets them on orders; setEstado stores any text, so its handler
 * checks posicion first.
 */
#include "ordenes/detalle.h"

#include "domain/catalogos.h"

namespace vora::ordenes {

int posicion(std::string_view estado) {
  for (size_t i = 0; i < FLUJO.size(); ++i)
    if (FLUJO[i] == estado) return static_cast<int>(i);
  return -1;
}

void setEstado(Orden& o, std::string_view estado, double ahora) {
  o.estado = std::string(estado);
  if (estado == "entregado") o.entregadoTs = ahora;
}

}  // namespace vora::ordenes
