/*
 * Stores handlers by name, turning a refused insertion into an exception so the first one stays.
 */
#include "app/registro.h"

#include <stdexcept>

namespace vora {

void Registro::agregar(const std::string& nombre, Handler h) {
  if (!tabla_.emplace(nombre, std::move(h)).second) throw std::logic_error("handler repetido: " + nombre);
}

const Handler* Registro::buscar(const std::string& nombre) const {
  auto it = tabla_.find(nombre);
  // Map entries don't move, so later additions leave this pointer valid.
  return it == tabla_.end() ? nullptr : &it->second;
}

}  // namespace vora
