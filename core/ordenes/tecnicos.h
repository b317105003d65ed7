#pragma once
// Who works on each order: a short list of the shop's technicians kept in its
// settings, one of them named per order (optional), shown in the list and the
// detail, found by the search and counted per month in the reports.

#include <optional>
#include <string>
#include <vector>

#include "domain/ajustes.h"
#include "domain/registros.h"

namespace vora::ordenes {

inline constexpr size_t kTecnicosMax = 20;
inline constexpr size_t kNombreTecnicoMax = 40;  // characters

// A name added to the list: trimmed, not empty, not too long, not there already
// (whatever its capitals), while the list has room. False when refused.
bool agregarTecnico(Config& c, std::string_view nombre);
bool quitarTecnico(Config& c, size_t i);
// The order's technician set to one of the list ("" takes it off): the history's
// entry when it changed, nothing when refused or the same.
std::optional<Evento> ponerTecnico(Orden& o, const Config& c, std::string_view nombre, double ahora);
// "Técnico: Ana" / "Se quitó el técnico (Ana)".
std::string textoTecnico(const Evento& e);

}  // namespace vora::ordenes
