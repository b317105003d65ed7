/*
 * Computes the check digit of a RIF and words a notice when the typed one differs. avisoRif
 * normalises the text and asks digitoRif for the expected digit.
 */
#include "clientes/documento.h"

#include <array>

namespace vora::clientes {

std::optional<char> digitoRif(char letra, std::string_view ocho) {
  int suma = 0;
  switch (letra) {
    case 'V':
      suma = 4;
      break;
    case 'E':
      suma = 8;
      break;
    case 'J':
      suma = 12;
      break;
    case 'P':
      suma = 16;
      break;
    case 'G':
      suma = 20;
      break;
    default:
      return std::nullopt;
  }
  if (ocho.size() != 8) return std::nullopt;
  // For 'J' and "12345678" the products add 138 to the letter's 12; 150 modulo 11 is 7, and
  // position 7 of the string below is '4'.
  constexpr std::array<int, 8> pesos{3, 2, 7, 6, 5, 4, 3, 2};
  for (size_t i = 0; i < 8; ++i) {
    if (ocho[i] < '0' || ocho[i] > '9') return std::nullopt;
    suma += (ocho[i] - '0') * pesos[i];
  }
  return "00987654321"[suma % 11];
}

std::optional<std::string> avisoRif(std::string_view texto) {
  std::string t;
  for (char c : texto) {
    if (c == '-' || c == ' ' || c == '.') continue;
    t += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  // Ten characters are the letter, eight digits and the check digit: "j-12345678-4" arrives here
  // as "J123456784".
  if (t.size() != 10) return std::nullopt;
  const auto d = digitoRif(t[0], std::string_view(t).substr(1, 8));
  if (!d || t[9] < '0' || t[9] > '9' || *d == t[9]) return std::nullopt;
  return std::string("El último dígito de este RIF no corresponde (debería ser ") + *d +
         "). Revísalo; se guarda tal como lo escribiste.";
}

}  // namespace vora::clientes
