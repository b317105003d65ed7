/*
 * Keeps the handlers in a map by name: agregar throws on a repeated name, and buscar answers
 * nullptr for an unknown one.
 */
#include "app/registro.h"

#include <stdexcept>

namespace vora {

void Registro::agregar(const std::string& nombre, Accion efecto, Handler h) {
  if (!tabla_.emplace(nombre, Entrada{std::move(h), efecto}).second)
    throw std::logic_error("handler repetido: " + nombre);
}

const Registro::Entrada* Registro::buscar(const std::string& nombre) const {
  auto it = tabla_.find(nombre);
  return it == tabla_.end() ? nullptr : &it->second;
}

}  // namespace vora
