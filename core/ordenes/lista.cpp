#include "ordenes/lista.h"

#include <algorithm>

#include "domain/catalogos.h"
#include "text/texto.h"

namespace vora::ordenes {

bool activa(const Orden& o) { return o.estado.value_or("") != "entregado"; }

bool vencida(const Orden& o, double ahora) {
  auto p = promesaDe(o);
  return p && activa(o) && ahora > *p;
}

namespace {

bool coincide(const Orden& o, std::string_view s) {
  using texto::contiene;
  using texto::minusculas;
  const Cliente& c = clienteDe(o);
  const Equipo& e = equipoDe(o);
  return contiene(minusculas(o.nro.value_or("")), s) || contiene(minusculas(c.nombre.value_or("")), s) ||
         contiene(c.tel.value_or(""), s) || contiene(minusculas(e.serial.value_or("")), s) ||
         contiene(minusculas(e.marca.value_or("") + " " + e.modelo.value_or("")), s);
}

bool pasaChip(const Orden& o, std::string_view filtro) {
  if (filtro == "activas") return activa(o);
  if (filtro == "todas") return true;
  return o.estado.value_or("") == filtro;
}

}  // namespace

std::vector<size_t> filtrar(const Ordenes& lista, std::string_view filtro, std::string_view query) {
  const bool buscando = !texto::recortar(query).empty();
  const std::string s = texto::minusculas(query);
  std::vector<size_t> out;
  out.reserve(lista.size());
  for (size_t i = 0; i < lista.size(); ++i)
    if (pasaChip(lista[i], filtro) && (!buscando || coincide(lista[i], s))) out.push_back(i);
  std::stable_sort(out.begin(), out.end(),
                   [&](size_t a, size_t b) { return lista[a].ts.value_or(0) > lista[b].ts.value_or(0); });
  return out;
}

Conteos contar(const Ordenes& lista) {
  Conteos c;
  c.todas = lista.size();
  for (const auto& o : lista) {
    if (activa(o)) ++c.activas;
    for (size_t k = 0; k < FLUJO.size(); ++k)
      if (o.estado.value_or("") == FLUJO[k]) ++c.porEstado[k];
  }
  return c;
}

std::optional<size_t> buscar(const Ordenes& lista, double id) {
  for (size_t i = 0; i < lista.size(); ++i)
    if (lista[i].id && *lista[i].id == id) return i;
  return std::nullopt;
}

}  // namespace vora::ordenes
