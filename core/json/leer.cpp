// Reading JSON: a whole text, checked first for what JavaScript would not have written.

#include "json/json.h"
#include "json/lector.h"
#include "json/palabras.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace vora::json {

namespace {

constexpr size_t kNumeroMax = 400;

using namespace palabras;

// The end of the string opened at t[i] (the index of its closing quote), or npos.
size_t finDeTexto(std::string_view t, size_t i) {
  for (size_t j = i + 1;; j += 2) {  // past a backslash and what it escapes
    j = primeraComillaOBarra(t.data(), j, t.size());
    if (j >= t.size()) return std::string_view::npos;
    if (t[j] == '"') return j;
  }
}

// What a byte is to the scan below.
enum Clase : uint8_t { kOtro, kCero, kCifra, kSigno, kE, kAbre, kCierra, kComilla };
constexpr std::array<uint8_t, 256> kClases = [] {
  std::array<uint8_t, 256> c{};
  c['0'] = kCero;
  for (int d = '1'; d <= '9'; ++d) c[d] = kCifra;
  c['.'] = c['-'] = c['+'] = kSigno;
  c['e'] = c['E'] = kE;
  c['['] = c['{'] = kAbre;
  c[']'] = c['}'] = kCierra;
  c['"'] = kComilla;
  return c;
}();

bool parteDeNumero(uint8_t clase) { return clase >= kCero && clase <= kE; }

// Texts no program writes are refused before parsing: nested deeper than any
// record (readers and writers recurse), or holding a number literal no program
// writes (see literalRechazable).
bool rechazable(std::string_view t) {
  int nivel = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const uint8_t clase = kClases[static_cast<unsigned char>(t[i])];
    if (clase == kComilla) {
      i = finDeTexto(t, i);
      if (i == std::string_view::npos) return false;  // unterminated: the parser says so
    } else if (clase == kAbre) {
      if (++nivel > kProfundidadMax) return true;
    } else if (clase == kCierra) {
      --nivel;
    } else if (parteDeNumero(clase) && clase != kE) {
      // A run of number characters; an "e" only continues one ("true" has one too).
      size_t j = i + 1;
      while (j < t.size() && parteDeNumero(kClases[static_cast<unsigned char>(t[j])])) ++j;
      if (literalRechazable(t.substr(i, j - i))) return true;
      i = j - 1;
    }
  }
  return false;
}

}  // namespace

// Longer than any JavaScript writes, with an exponent beyond four digits, a zero
// with an exponent ("0e76"; JavaScript writes 0) or a run of zeros ("0.000…"):
// rapidjson's arithmetic misbehaves on those.
bool literalRechazable(std::string_view literal) {
  if (literal.size() > kNumeroMax) return true;
  size_t exponente = 0;  // digits of its exponent
  bool enExponente = false;
  bool cifraNoCero = false;  // the number so far has a digit other than 0
  for (size_t k = 0; k < literal.size(); ++k) {
    // Zeros beyond 17 characters before any other digit: JavaScript writes such a
    // value as 0 or with an exponent, and rapidjson misreads it.
    if (k >= 17 && !cifraNoCero && !enExponente) return true;
    const uint8_t clase = kClases[static_cast<unsigned char>(literal[k])];
    if (clase == kE) {
      if (!cifraNoCero) return true;
      enExponente = true;
    } else if (enExponente && (clase == kCero || clase == kCifra)) {
      if (++exponente > 4) return true;
    } else if (!enExponente && clase == kCifra) {
      cifraNoCero = true;
    }
  }
  return false;
}

namespace {

// Recursive parsing is safe: the nesting was checked first.
constexpr unsigned kFlags = rapidjson::kParseFullPrecisionFlag;

// The code unit of a \uXXXX escape at t[i] ('\\' there), or -1.
int escapeU(std::string_view t, size_t i) {
  if (i + 6 > t.size() || t[i] != '\\' || t[i + 1] != 'u') return -1;
  int v = 0;
  for (size_t k = 2; k < 6; ++k) {
    const int h = hexa(t[i + k]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

// JSON.stringify writes a lone surrogate as an escape ("\ud800"), which this
// parser refuses. Such escapes become the bytes the page's strings carry them as
// (the three-byte form), so a text the page wrote is never unreadable here.
std::string sinSustitutosSueltos(std::string_view t) {
  std::string out;
  out.reserve(t.size());
  bool enTexto = false;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (!enTexto) {
      enTexto = c == '"';
      out += c;
      continue;
    }
    if (c == '"') {
      enTexto = false;
      out += c;
      continue;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    const int u = escapeU(t, i);
    if (u >= 0xD800 && u <= 0xDBFF) {
      const int siguiente = escapeU(t, i + 6);
      if (siguiente >= 0xDC00 && siguiente <= 0xDFFF) {  // a proper pair: left as it is
        out.append(t.substr(i, 12));
        i += 11;
        continue;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF) {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
      i += 5;
      continue;
    }
    out += c;  // any other escape: copied with the character it escapes
    if (i + 1 < t.size()) out += t[++i];
  }
  return out;
}

}  // namespace

std::optional<rapidjson::Document> parse(std::string_view text) {
  if (rechazable(text)) return std::nullopt;
  rapidjson::Document doc;
  doc.Parse<kFlags>(text.data(), text.size());
  if (doc.HasParseError() && doc.GetParseError() == rapidjson::kParseErrorStringUnicodeSurrogateInvalid) {
    const std::string arreglado = sinSustitutosSueltos(text);
    doc.Parse<kFlags>(arreglado.data(), arreglado.size());  // the document copies its strings
  }
  if (doc.HasParseError()) return std::nullopt;
  return doc;
}

std::optional<rapidjson::Document> parseInsitu(std::string& buffer) {
  if (rechazable(buffer)) return std::nullopt;
  rapidjson::Document doc;
  doc.ParseInsitu<kFlags>(buffer.data());
  if (doc.HasParseError()) return std::nullopt;
  return doc;
}

}  // namespace vora::json
