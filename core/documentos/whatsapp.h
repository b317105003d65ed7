#pragma once
// The WhatsApp message of an order, fitted to its state, and the click-to-chat
// address that opens it typed in for the customer's number.

#include <string>
#include <string_view>

#include "domain/ajustes.h"
#include "domain/registros.h"

namespace vora::documentos {

// Lines joined by "\n"; the asterisks are WhatsApp's bold.
std::string waMensaje(const Orden& o, const Perfil& perfil, double tasa);

// Digits only; "58" in front unless already there (one leading "0" dropped).
std::string numeroWA(std::string_view tel);
// UTF-8 percent-encoding that leaves letters, digits and - _ . ! ~ * ' ( ).
std::string codificar(std::string_view texto);
// https://wa.me/<number>?text=<encoded text>
std::string enlaceWA(std::string_view tel, std::string_view texto);

}  // namespace vora::documentos
