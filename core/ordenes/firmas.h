#pragma once
// The customer's signature on screen: at intake (the terms and what was handed in)
// and at delivery (the device taken back). The page draws it and sends the image
// with a measure of the ink; too little ink is no signature, and an image past a
// size no pad makes is refused. Each signature goes into the history.

#include <optional>
#include <string>
#include <string_view>

#include "domain/registros.h"

namespace vora::ordenes {

// The ink of a drawing, in the pad's units (600 wide): the length of every stroke
// together and the box around them.
struct Trazo {
  double largo = 0, ancho = 0, alto = 0;
};

// The pad's image, cropped to the ink and at most 600 × 200 px, is some kilobytes.
inline constexpr size_t kFirmaMax = 256 * 1024;

// Why the drawing cannot be kept as a signature, in the words the pad shows; nothing when it can.
std::optional<std::string> problemaDeFirma(const Trazo& t, size_t bytes);

// momento: "ingreso" or "entrega". The signature kept (a new one replaces the old)
// and noted in the history; nothing for another moment or an empty image.
std::optional<Evento> firmar(Orden& o, std::string_view momento, const std::string& imagen, double ahora);
// The signature of that moment, when there is one.
std::optional<std::string> firmaDe(const Orden& o, std::string_view momento);

// The history's text of an entry of kind "firma".
std::string textoFirma(const Evento& e);

}  // namespace vora::ordenes
