#include "json/json.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vora::json {

std::optional<rapidjson::Document> parse(std::string_view text) {
  rapidjson::Document doc;
  doc.Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
  if (doc.HasParseError()) return std::nullopt;
  return doc;
}

namespace {

// Shortest decimal digits that read back as `v` (v finite and > 0), with the
// decimal exponent of the first digit; among the shortest, the nearest to v, as
// ECMAScript requires. Emscripten's libc++ has no floating-point to_chars, so this
// works on printf's correctly rounded output and checks it with strtod.
struct Digitos {
  std::string cifras;  // no trailing zeros
  int exponente;       // v = d.ddd… × 10^exponente, d.ddd… the digits
};

bool leeIgual(const std::string& cifras, int exponente, double v) {
  std::string s = cifras.substr(0, 1) + "." + cifras.substr(1) + "e" + std::to_string(exponente);
  return std::strtod(s.c_str(), nullptr) == v;
}

// Adds `delta` (+1 or -1) to the last digit of a digit string; the string may grow
// ("99" + 1 = "100", exponent up) or lose its top digit ("10" - 1 = "09" -> "9").
void sumaUltimo(std::string& cifras, int& exponente, int delta) {
  int i = static_cast<int>(cifras.size()) - 1;
  if (delta > 0) {
    while (i >= 0 && cifras[i] == '9') cifras[i--] = '0';
    if (i < 0) {
      cifras.insert(cifras.begin(), '1');
      cifras.pop_back();
      ++exponente;
    } else {
      ++cifras[i];
    }
  } else {
    while (i >= 0 && cifras[i] == '0') cifras[i--] = '9';
    if (i >= 0) --cifras[i];
    if (cifras[0] == '0') {
      cifras.erase(cifras.begin());
      cifras.push_back('9');
      --exponente;
    }
  }
}

// v rounded to p significant digits.
Digitos redondeado(double v, int p) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*e", p - 1, v);
  const char* e = std::strchr(buf, 'e');
  Digitos d{{}, std::atoi(e + 1)};
  for (const char* c = buf; c < e; ++c)
    if (*c >= '0' && *c <= '9') d.cifras += *c;
  return d;
}

Digitos sinCerosFinales(Digitos d) {
  while (d.cifras.size() > 1 && d.cifras.back() == '0') d.cifras.pop_back();
  return d;
}

// Subnormals keep fewer digits than DBL_DIG, so the short cut below does not
// hold for them: search up from one digit.
Digitos masCortosSubnormal(double v) {
  for (int p = 1; p < 17; ++p) {
    Digitos d = redondeado(v, p);
    if (leeIgual(d.cifras, d.exponente, v)) return sinCerosFinales(d);
    for (int delta : {-1, 1}) {
      Digitos n = d;
      sumaUltimo(n.cifras, n.exponente, delta);
      if (leeIgual(n.cifras, n.exponente, v)) return sinCerosFinales(n);
    }
  }
  return sinCerosFinales(redondeado(v, 17));
}

Digitos masCortos(double v) {
  if (v < DBL_MIN) return masCortosSubnormal(v);
  // Any decimal of up to 15 digits survives a trip through a double (DBL_DIG), so
  // when v came from one, v rounded to 15 digits gives it back padded with zeros,
  // and there is no other of that length.
  Digitos d = redondeado(v, 15);
  if (leeIgual(d.cifras, d.exponente, v)) return sinCerosFinales(d);
  // With 16 digits the nearest may miss where the doubles' spacing changes (at a
  // power of two), while the next one on the other side of v still reads back.
  d = redondeado(v, 16);
  if (leeIgual(d.cifras, d.exponente, v)) return sinCerosFinales(d);
  for (int delta : {-1, 1}) {
    Digitos n = d;
    sumaUltimo(n.cifras, n.exponente, delta);
    if (leeIgual(n.cifras, n.exponente, v)) return sinCerosFinales(n);
  }
  return sinCerosFinales(redondeado(v, 17));  // 17 digits always read back
}

}  // namespace

std::string numero(double v) {
  if (!std::isfinite(v)) return "null";
  if (v == 0) return "0";
  std::string out;
  if (v < 0) {
    out += '-';
    v = -v;
  }
  Digitos d = masCortos(v);
  const int k = static_cast<int>(d.cifras.size());
  const int n = d.exponente + 1;  // v = 0.cifras × 10^n
  if (k <= n && n <= 21) {
    out += d.cifras;
    out.append(static_cast<size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out += d.cifras.substr(0, static_cast<size_t>(n));
    out += '.';
    out += d.cifras.substr(static_cast<size_t>(n));
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-n), '0');
    out += d.cifras;
  } else {
    out += d.cifras[0];
    if (k > 1) {
      out += '.';
      out += d.cifras.substr(1);
    }
    out += 'e';
    out += (n - 1 >= 0) ? '+' : '-';
    out += std::to_string(std::abs(n - 1));
  }
  return out;
}

void texto(std::string_view value, std::string& out) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  for (size_t i = 0; i < value.size(); ++i) {
    auto c = static_cast<unsigned char>(value[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else if (c == 0xED && i + 2 < value.size() && (static_cast<unsigned char>(value[i + 1]) & 0xE0) == 0xA0) {
          // A lone surrogate kept by the parser (CESU-8 bytes): JSON.stringify writes it escaped.
          unsigned cp = 0xD000u | ((static_cast<unsigned char>(value[i + 1]) & 0x3Fu) << 6) |
                        (static_cast<unsigned char>(value[i + 2]) & 0x3Fu);
          out += "\\u";
          for (int s = 12; s >= 0; s -= 4) out += hex[(cp >> s) & 15];
          i += 2;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

std::string texto(std::string_view value) {
  std::string out;
  texto(value, out);
  return out;
}

void escribir(const rapidjson::Value& v, std::string& out) {
  constexpr int64_t kSeguro = 9007199254740992;  // 2^53: beyond it JS keeps only a double
  switch (v.GetType()) {
    case rapidjson::kNullType: out += "null"; break;
    case rapidjson::kFalseType: out += "false"; break;
    case rapidjson::kTrueType: out += "true"; break;
    case rapidjson::kStringType: texto({v.GetString(), v.GetStringLength()}, out); break;
    case rapidjson::kNumberType:
      if (v.IsInt64() && v.GetInt64() <= kSeguro && v.GetInt64() >= -kSeguro)
        out += std::to_string(v.GetInt64());
      else
        out += numero(v.GetDouble());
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
  std::string out;
  escribir(v, out);
  return out;
}

}  // namespace vora::json
