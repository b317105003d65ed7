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

// {fmt} as headers only: the same code in the native build, the page's and Windows'.
#define FMT_HEADER_ONLY
#include <fmt/format.h>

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

namespace {

// Shortest decimal digits that read back as `v` (v finite and > 0), with the
// decimal exponent of the first digit; among the shortest, the nearest to v, as
// ECMAScript requires: {fmt}'s shortest round trip (Dragonbox) gives exactly those.
struct Digitos {
  char cifras[20];  // no trailing zeros; 17 at most (20 of room for any integer)
  int k;            // how many
  int exponente;    // v = d.ddd… × 10^exponente, d.ddd… the digits
};

constexpr char kPares[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Decimal digits of n into buf (at least 20 chars); returns how many. Faster than
// to_string, which goes through printf under Emscripten: two digits a step, and
// 32-bit steps below the last eight digits (times and ids have thirteen).
int digitosDe(uint64_t n, char* buf) {
  char tmp[20];
  char* q = tmp + 20;
  auto par = [&](uint32_t d) {
    q -= 2;
    q[0] = kPares[2 * d];
    q[1] = kPares[2 * d + 1];
  };
  while (n >= 100000000) {
    auto bajo = static_cast<uint32_t>(n % 100000000);
    n /= 100000000;
    for (int k = 0; k < 4; ++k, bajo /= 100) par(bajo % 100);
  }
  auto m = static_cast<uint32_t>(n);
  while (m >= 100) {
    par(m % 100);
    m /= 100;
  }
  if (m >= 10)
    par(m);
  else
    *--q = static_cast<char>('0' + m);
  const int k = static_cast<int>(tmp + 20 - q);
  for (int i = 0; i < k; ++i) buf[i] = q[i];
  return k;
}

void escribirEntero(int64_t v, Salida& out) {
  char buf[24];
  if (v < 0) out += '-';
  const uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  out.append(buf, static_cast<size_t>(digitosDe(u, buf)));
}

Digitos masCortos(double v) {
  // The digits as an integer and the power of ten of the last one, straight from
  // the algorithm {fmt} formats with (no text to write and read back).
  const auto dec = fmt::detail::dragonbox::to_decimal(v);
  Digitos d{};
  const int todas = digitosDe(dec.significand, d.cifras);
  d.k = todas;
  while (d.k > 1 && d.cifras[d.k - 1] == '0') --d.k;
  d.exponente = dec.exponent + todas - 1;
  return d;
}

constexpr double kPot10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Amounts (30.8, 10.81) take a shorter way: with d decimals, r = v × 10^d rounded
// is the only candidate, and r / 10^d, a correctly rounded division of two exact
// doubles, is what reading the decimal gives back; the fewest decimals that read
// back are the fewest digits. Values beyond 15 significant digits go to {fmt}.
bool conPocosDecimales(double v, Salida& out) {
  const double a = std::fabs(v);
  if (!(a >= 1e-6 && a < 1e15)) return false;
  int enteros = 0;  // digits before the point
  while (enteros < 15 && a >= kPot10[enteros]) ++enteros;
  for (int d = 1; enteros + d <= 15 || (enteros == 0 && d <= 15); ++d) {
    const double r = std::nearbyint(a * kPot10[d]);
    if (r >= 1e15) break;  // more than 15 significant digits
    if (r / kPot10[d] != a) continue;
    char buf[24];
    int k = digitosDe(static_cast<uint64_t>(r), buf);
    if (v < 0) out += '-';
    if (k <= d) {
      out += "0.";
      out.append(static_cast<size_t>(d - k), '0');
      out.append(buf, static_cast<size_t>(k));
    } else {
      out.append(buf, static_cast<size_t>(k - d));
      out += '.';
      out.append(buf + (k - d), static_cast<size_t>(d));
    }
    return true;
  }
  return false;
}

}  // namespace

void numero(double v, Salida& out) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  if (v == 0) {
    out += '0';
    return;
  }
  // Whole numbers (ids, times, most amounts) need no digit search.
  if (std::fabs(v) < 9007199254740992.0 && v == std::trunc(v)) {
    escribirEntero(static_cast<int64_t>(v), out);
    return;
  }
  if (conPocosDecimales(v, out)) return;
  if (v < 0) {
    out += '-';
    v = -v;
  }
  // The shortest digits, laid out as ECMAScript's Number::toString does.
  const Digitos d = masCortos(v);
  const int k = d.k;
  const int n = d.exponente + 1;  // v = 0.cifras × 10^n
  const std::string_view cifras(d.cifras, static_cast<size_t>(k));
  if (k <= n && n <= 21) {
    out += cifras;
    out.append(static_cast<size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out += cifras.substr(0, static_cast<size_t>(n));
    out += '.';
    out += cifras.substr(static_cast<size_t>(n));
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-n), '0');
    out += cifras;
  } else {
    out += cifras[0];
    if (k > 1) {
      out += '.';
      out += cifras.substr(1);
    }
    out += 'e';
    out += (n - 1 >= 0) ? '+' : '-';
    char exp[8];
    out.append(exp, static_cast<size_t>(digitosDe(static_cast<uint64_t>(std::abs(n - 1)), exp)));
  }
}

std::string numero(double v) {
  std::string texto;
  {
    Salida out(texto);
    numero(v, out);
  }
  return texto;
}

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
        escribirEntero(v.GetInt64(), out);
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

std::string decimalPlano(double value) {
  std::string t = numero(value);
  const size_t e = t.find('e');
  if (e == std::string::npos) return t;
  const bool negativo = t[0] == '-';
  std::string digitos;
  int punto = -1;  // digits before the decimal point in the mantissa
  for (size_t i = negativo ? 1 : 0; i < e; ++i) {
    if (t[i] == '.')
      punto = static_cast<int>(digitos.size());
    else
      digitos += t[i];
  }
  if (punto < 0) punto = static_cast<int>(digitos.size());
  punto += std::stoi(t.substr(e + 1));
  std::string r = negativo ? "-" : "";
  if (punto <= 0) {
    r += "0." + std::string(static_cast<size_t>(-punto), '0') + digitos;
  } else if (static_cast<size_t>(punto) >= digitos.size()) {
    r += digitos + std::string(static_cast<size_t>(punto) - digitos.size(), '0');
  } else {
    r += digitos.substr(0, static_cast<size_t>(punto)) + "." + digitos.substr(static_cast<size_t>(punto));
  }
  return r;
}

}  // namespace vora::json
