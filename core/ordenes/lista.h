#pragma once
// The order list: which orders a chip and a search keep, in which order, and the
// counts on the chips. Orders are found by id; upd replaces one in place.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "domain/registros.h"

namespace vora::ordenes {

// Not yet delivered.
bool activa(const Orden& o);
// Promised, not delivered, and the promise has passed (so from 18:00 of its day).
bool vencida(const Orden& o, double ahora);

// The positions in the list of the orders the chip ("activas", "todas" or a state)
// and the search keep, newest first; equal times keep their list order.
std::vector<size_t> filtrar(const Ordenes& lista, std::string_view filtro, std::string_view query);

// Orders under each chip: "Activas", one per state of FLUJO, "Todas".
struct Conteos {
  size_t activas = 0;
  std::array<size_t, 6> porEstado{};
  size_t todas = 0;
};
Conteos contar(const Ordenes& lista);

// The position of the order with this id.
std::optional<size_t> buscar(const Ordenes& lista, double id);

}  // namespace vora::ordenes
