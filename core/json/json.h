#pragma once
// JSON text as the page's JavaScript reads and writes it: parsing with full
// double precision, and writing numbers and strings exactly as JSON.stringify does,
// so a value read and written back by core looks the same as one the page wrote.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

#include "json/salida.h"

namespace vora::json {

// Parses a whole JSON text. Empty optional when the text is not valid JSON.
std::optional<rapidjson::Document> parse(std::string_view text);
// The same over a buffer it may overwrite: strings stay in the buffer instead of
// being copied, which matters for photos. The document points into `buffer`.
std::optional<rapidjson::Document> parseInsitu(std::string& buffer);

// ECMAScript Number::toString of a double: "13", "18.9", "1e+21", "0.30000000000000004".
// NaN and the infinities give "null", as JSON.stringify writes them.
std::string numero(double value);
// The same shortest digits written out in plain decimal form, never with an
// exponent: 1e21 is "1000000000000000000000", -3.55e-15 is "-0.00000000000000355".
std::string decimalPlano(double value);
void numero(double value, Salida& out);
// A whole number written out, as a stored integer member is written back.
void entero(int64_t value, Salida& out);

// A text as a JSON string literal, quotes included, escaped as JSON.stringify escapes it.
std::string texto(std::string_view value);
void texto(std::string_view value, Salida& out);
// The same without the quotes: a text written in parts, each escaped as it comes.
// A character in two parts must not be cut inside its escape (see copias::Escritor).
void contenido(std::string_view value, Salida& out);

// Serialises a parsed value compactly (no spaces), numbers and strings as above.
std::string escribir(const rapidjson::Value& value);
void escribir(const rapidjson::Value& value, Salida& out);

}  // namespace vora::json
