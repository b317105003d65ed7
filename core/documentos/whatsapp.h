#pragma once
// The WhatsApp message of an order, fitted to its state, and the click-to-chat
// address that opens it typed in for the customer's number.

#include <string>
#include <string_view>

#include "domain/ajustes.h"
#include "domain/registros.h"

namespace vora::documentos {

// The longest click-to-chat address the system opens everywhere (the Windows shell
// and the browsers take this, a Linux command line far more).
inline constexpr size_t kLargoMaximoEnlace = 8000;

// Lines joined by "\n"; the asterisks are WhatsApp's bold.
std::string waMensaje(const Orden& o, const Perfil& perfil, double tasa);
// The same, shortened (long names cut with "…", long lists ending in "… y N más")
// until its address fits kLargoMaximoEnlace; the order number and totals stay.
std::string waMensajeQueCabe(const Orden& o, const Perfil& perfil, double tasa);

// Digits only; "58" in front unless already there (one leading "0" dropped).
std::string numeroWA(std::string_view tel);
// UTF-8 percent-encoding that leaves letters, digits and - _ . ! ~ * ' ( ); bytes
// that are not well-formed UTF-8 are encoded as U+FFFD.
std::string codificar(std::string_view texto);
// https://wa.me/<number>?text=<encoded text>
std::string enlaceWA(std::string_view tel, std::string_view texto);

}  // namespace vora::documentos
