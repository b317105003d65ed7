#pragma once
// JSON text as the page's JavaScript reads and writes it: parsing with full
// double precision, and writing numbers and strings exactly as JSON.stringify does,
// so a value read and written back by core looks the same as one the page wrote.

#include <optional>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

namespace vora::json {

// Parses a whole JSON text. Empty optional when the text is not valid JSON.
std::optional<rapidjson::Document> parse(std::string_view text);

// ECMAScript Number::toString of a double: "13", "18.9", "1e+21", "0.30000000000000004".
// NaN and the infinities give "null", as JSON.stringify writes them.
std::string numero(double value);

// A text as a JSON string literal, quotes included, escaped as JSON.stringify escapes it.
std::string texto(std::string_view value);
void texto(std::string_view value, std::string& out);

// Serialises a parsed value compactly (no spaces), numbers and strings as above.
std::string escribir(const rapidjson::Value& value);
void escribir(const rapidjson::Value& value, std::string& out);

}  // namespace vora::json
