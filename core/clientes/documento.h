#pragma once
// A customer's or the shop's ID as typed: a cédula, or a RIF whose last digit checks
// the rest. A RIF that does not check is said under its field, never refused: it is
// stored as typed (the owner may be copying it off a paper).

#include <optional>
#include <string>
#include <string_view>

namespace vora::clientes {

// The check digit of a RIF's letter and eight digits ("J", "12345678"): the letter's
// value (V 4, E 8, J 12, P 16, G 20) plus each digit by 3 2 7 6 5 4 3 2, and of that
// sum modulo 11 the digit in "00987654321". Nothing for a letter that is no RIF's.
std::optional<char> digitoRif(char letra, std::string_view ocho);

// The quiet line under a RIF field: a text shaped as a RIF (letter, 8 digits, check
// digit, with or without hyphens or blanks) whose check digit does not match. Nothing
// otherwise (a cédula, an empty field, a RIF that checks).
std::optional<std::string> avisoRif(std::string_view texto);

}  // namespace vora::clientes
