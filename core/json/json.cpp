// Writing JSON: texts escaped as JSON.stringify escapes them, and parsed values
// written back compactly (numbers: numeros.cpp; reading: leer.cpp).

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

using namespace palabras;

namespace {

// Bytes JSON.stringify writes as they are.
bool plano(unsigned char c) { return c >= 0x20 && c != '"' && c != '\\' && c != 0xED; }

// Where the first byte from i on that is not plain stands, or n, eight bytes a time.
size_t primerNoPlano(const char* p, size_t i, size_t n) {
  for (; i + 8 <= n; i += 8) {
    const uint64_t v = palabra(p + i);
    if (const uint64_t t = menoresQue(v, 0x20) | iguales(v, '"') | iguales(v, '\\') | iguales(v, 0xED))
      return i + primero(t);
  }
  while (i < n && plano(static_cast<unsigned char>(p[i]))) ++i;
  return i;
}

}  // namespace

namespace {

// Escapes value[i..] into out, `j` being its first byte that is not plain.
void escaparDesde(std::string_view value, size_t i, size_t j, Salida& out) {
  static const char* hex = "0123456789abcdef";
  const size_t n = value.size();
  bool primero = true;
  while (i < n) {
    if (!primero) j = primerNoPlano(value.data(), i, n);
    primero = false;
    out.append(value.data() + i, j - i);
    if (j == n) break;
    i = j;
    auto c = static_cast<unsigned char>(value[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else if (c == 0xED && i + 2 < n && (static_cast<unsigned char>(value[i + 1]) & 0xE0) == 0xA0) {
          // A surrogate in three-byte form (as the page's strings arrive): a high one
          // followed by a low one is one character, written whole, as JSON.stringify
          // does; a lone one is written escaped.
          auto unidad = [&](size_t k) {
            return 0xD000u | ((static_cast<unsigned char>(value[k + 1]) & 0x3Fu) << 6) |
                   (static_cast<unsigned char>(value[k + 2]) & 0x3Fu);
          };
          const unsigned cp = unidad(i);
          const bool par = cp < 0xDC00 && i + 5 < n && static_cast<unsigned char>(value[i + 3]) == 0xED &&
                           (static_cast<unsigned char>(value[i + 4]) & 0xF0) == 0xB0;
          if (par) {
            const unsigned u = 0x10000 + ((cp - 0xD800) << 10) + (unidad(i + 3) - 0xDC00);
            out += static_cast<char>(0xF0 | (u >> 18));
            out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
            i += 5;
          } else {
            out += "\\u";
            for (int s = 12; s >= 0; s -= 4) out += hex[(cp >> s) & 15];
            i += 2;
          }
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
}

}  // namespace

void texto(std::string_view value, Salida& out) {
  const size_t n = value.size();
  const size_t j = primerNoPlano(value.data(), 0, n);
  if (j == n) {  // nearly every text: nothing to escape, written in one piece
    char* d = out.sitio(n + 2);
    d[0] = '"';
    Salida::copiar(d + 1, value.data(), n);
    d[n + 1] = '"';
    out.avanzar(n + 2);
    return;
  }
  out += '"';
  escaparDesde(value, 0, j, out);
  out += '"';
}

void contenido(std::string_view value, Salida& out) {
  const size_t j = primerNoPlano(value.data(), 0, value.size());
  if (j == value.size()) {
    out.append(value.data(), value.size());
    return;
  }
  escaparDesde(value, 0, j, out);
}

std::string texto(std::string_view value) {
  std::string t;
  {
    Salida out(t);
    texto(value, out);
  }
  return t;
}

void escribir(const rapidjson::Value& v, Salida& out) {
  constexpr int64_t kSeguro = 9007199254740992;  // 2^53: beyond it JS keeps only a double
  switch (v.GetType()) {
    case rapidjson::kNullType:
      out += "null";
      break;
    case rapidjson::kFalseType:
      out += "false";
      break;
    case rapidjson::kTrueType:
      out += "true";
      break;
    case rapidjson::kStringType:
      texto({v.GetString(), v.GetStringLength()}, out);
      break;
    case rapidjson::kNumberType:
      if (v.IsInt64() && v.GetInt64() <= kSeguro && v.GetInt64() >= -kSeguro)
        entero(v.GetInt64(), out);
      else
        numero(v.GetDouble(), out);
      break;
    case rapidjson::kArrayType: {
      out += '[';
      bool primero = true;
      for (const auto& e : v.GetArray()) {
        if (!primero) out += ',';
        primero = false;
        escribir(e, out);
      }
      out += ']';
      break;
    }
    case rapidjson::kObjectType: {
      out += '{';
      bool primero = true;
      for (const auto& m : v.GetObject()) {
        if (!primero) out += ',';
        primero = false;
        texto({m.name.GetString(), m.name.GetStringLength()}, out);
        out += ':';
        escribir(m.value, out);
      }
      out += '}';
      break;
    }
  }
}

std::string escribir(const rapidjson::Value& v) {
  std::string t;
  {
    Salida out(t);
    escribir(v, out);
  }
  return t;
}

}  // namespace vora::json
