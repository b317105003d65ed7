/*
 * Keeps the technicians' list in the settings and the name each order carries, and words the
 * history entry for a change. An order holds the name itself, not a place in the list, so removing
 * a technician leaves past orders as they were.
 */
#include "ordenes/tecnicos.h"

#include <algorithm>

#include "ordenes/historial.h"
#include "text/busqueda.h"
#include "text/texto.h"

namespace vora::ordenes {

namespace {
size_t caracteres(std::string_view t) {
  // Counts UTF-8 characters by skipping continuation bytes: "José" is five bytes but four
  // characters.
  return static_cast<size_t>(std::count_if(t.begin(), t.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}
}  // namespace

bool agregarTecnico(Config& c, std::string_view nombre) {
  const std::string n(texto::recortar(nombre));
  if (n.empty() || caracteres(n) > kNombreTecnicoMax) return false;
  // Worked on a copy: a refused name leaves the settings exactly as they were.
  auto lista = c.tecnicos.value_or(std::vector<std::string>{});
  if (lista.size() >= kTecnicosMax) return false;
  const std::string plegado = texto::plegado(n);
  if (std::any_of(lista.begin(), lista.end(), [&](const std::string& t) { return texto::plegado(t) == plegado; }))
    return false;
  lista.push_back(n);
  c.tecnicos = std::move(lista);
  return true;
}

bool quitarTecnico(Config& c, size_t i) {
  if (!c.tecnicos || i >= c.tecnicos->size()) return false;
  c.tecnicos->erase(c.tecnicos->begin() + static_cast<std::ptrdiff_t>(i));
  return true;
}

std::optional<Evento> ponerTecnico(Orden& o, const Config& c, std::string_view nombre, double ahora) {
  const std::string actual = o.tecnico.value_or("");
  if (nombre == actual) return std::nullopt;
  const auto& lista = c.tecnicos.value_or(std::vector<std::string>{});
  // The name must match a listed one exactly, capitals included; the empty name passes, as it
  // clears the field.
  if (!nombre.empty() && std::find(lista.begin(), lista.end(), nombre) == lista.end()) return std::nullopt;
  Evento e = evento("tecnico", ahora);
  if (nombre.empty()) {
    o.tecnico.reset();
    // The old name goes in `de` with no `texto`, which is how textoTecnico recognises a removal.
    e.de = actual;
  } else {
    o.tecnico = std::string(nombre);
    e.texto = std::string(nombre);
  }
  return e;
}

std::string textoTecnico(const Evento& e) {
  if (!e.texto.value_or("").empty()) return "Técnico: " + *e.texto;
  return "Se quitó el técnico (" + e.de.value_or("") + ")";
}

}  // namespace vora::ordenes
