#pragma once
// Text as the screens treat it: trimmed and lower-cased the way the page's
// JavaScript does, so a search finds in core what a user would expect.

#include <string>
#include <string_view>

namespace vora::texto {

// The UTF-8 length of the blank at p (the white space JavaScript's trim and
// parseFloat skip: ASCII and Unicode), or 0 when there is none.
size_t blanco(std::string_view t, size_t p);

// Without the leading and trailing blanks (ASCII and Unicode white space, as trim()).
std::string_view recortar(std::string_view t);
inline std::string recortado(std::string_view t) { return std::string(recortar(t)); }

// Lower case for the scripts a workshop types (Latin with its accents, Greek,
// Cyrillic); accents stay: "ÁNGEL" -> "ángel". Other characters are left alone.
std::string minusculas(std::string_view t);
// The same into a buffer the caller keeps, for loops over thousands of texts.
// Lower case never changes a text's length in UTF-8 here, so out ends as long as t.
void minusculasEn(std::string_view t, std::string& out);

// Whether a required field holds nothing a person can see: only blanks and the
// zero-width characters (U+200B-200D, U+2060, U+FEFF) that a paste can bring.
bool vacio(std::string_view t);

bool contiene(std::string_view en, std::string_view que);

// The first `n` characters (not bytes) of a text; never half a character.
std::string primeros(std::string_view t, size_t n);
// The same with "…" when something was cut.
std::string corto(std::string_view t, size_t n);

// Only the ASCII digits of t.
std::string digitos(std::string_view t);
// Two digits, as dates and times write them: 7 is "07".
std::string dos(int n);

// A record's text as it goes inside a line of other text: when it carries direction
// controls (a right-to-left override pasted in a model, never closed), it goes
// between an isolate (U+2068) and its end (U+2069), so that whatever it does ends
// with it and the rest of the line (a date, an amount) reads as written. Any other
// text comes back as it is.
std::string aislado(std::string_view t);

}  // namespace vora::texto
