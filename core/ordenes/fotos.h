#pragma once
// An order's photos: taken at intake and later from the detail (before and after the
// work), at most six, in the order they were taken. The first is the intake's.

#include <optional>
#include <string>
#include <vector>

#include "domain/registros.h"

namespace vora::ordenes {

inline constexpr size_t kMaxFotos = 6;

// The photos an intake brings, in the order chosen: the empty ones left out, and
// none past the sixth.
std::vector<std::string> fotosDelIngreso(const std::vector<std::string>& elegidas);

// One more photo, noted in the history; nothing when it is empty or the order has six.
std::optional<Evento> agregarFoto(Orden& o, const std::string& foto, double ahora);
// The photo at `indice` taken out (a wrong shot), noted in the history; nothing when there is none there.
std::optional<Evento> quitarFoto(Orden& o, size_t indice, double ahora);

// The history's text of an entry of kind "foto".
std::string textoFoto(const Evento& e);

}  // namespace vora::ordenes
