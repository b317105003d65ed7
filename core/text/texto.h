#pragma once
// Text as the screens treat it: trimmed and lower-cased the way the page's
// JavaScript does, so a search finds in core what a user would expect.

#include <string>
#include <string_view>

namespace vora::texto {

// Without the leading and trailing blanks (ASCII and Unicode white space, as trim()).
std::string_view recortar(std::string_view t);
inline std::string recortado(std::string_view t) { return std::string(recortar(t)); }

// Lower case for the scripts a workshop types (Latin with its accents, Greek,
// Cyrillic); accents stay: "ÁNGEL" -> "ángel". Other characters are left alone.
std::string minusculas(std::string_view t);

bool contiene(std::string_view en, std::string_view que);

// Only the ASCII digits of t.
std::string digitos(std::string_view t);

}  // namespace vora::texto
