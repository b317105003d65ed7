#pragma once
// An order's photos: taken at intake and later from the detail (before and after the
// work), at most six, in the order they were taken. The first is the intake's.

#include <optional>
#include <string>
#include <vector>

#include "domain/registros.h"

namespace vora::ordenes {

inline constexpr size_t kMaxFotos = 6;

// One more photo (and the same larger, or ""), and the history's entry for it;
// nothing when it is empty or the order has six. The intake adds its photos so,
// without their entries: the order's creation tells of them.
std::optional<Evento> agregarFoto(Orden& o, const std::string& foto, const std::string& grande, double ahora);
// The photo at `indice` taken out (a wrong shot), noted in the history; nothing when there is none there.
std::optional<Evento> quitarFoto(Orden& o, size_t indice, double ahora);

// The history's text of an entry of kind "foto".
std::string textoFoto(const Evento& e);

}  // namespace vora::ordenes
