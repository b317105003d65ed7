/*
 * Reads JSON through a single cursor, i_, that each reader moves past what it accepts. A failed
 * read sets roto_ through romper and returns false, leaving the cursor wherever it stopped.
 * Containers are read by calling abrir, then looping on otro, with nombre and dosPuntos before
 * each value of an object. Since otro also returns false at a normal close, roto_ has to be
 * checked after the loop.
 */
#include "json/lector.h"

#include <cmath>
#include <cstdint>

#include <fast_float/fast_float.h>

#include "json/json.h"
#include "json/palabras.h"

namespace vora::json {

namespace {

bool digito(char c) { return c >= '0' && c <= '9'; }

// Expects a code point up to 0x10FFFF that is no surrogate; decodificar sees to both. U+20AC, for
// example, becomes E2 82 AC.
void utf8(unsigned cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

bool Lector::numero(double& out) {
  blancos();
  const size_t inicio = i_;
  const size_t n = t_.size();
  if (i_ < n && t_[i_] == '-') ++i_;
  if (i_ >= n || !digito(t_[i_])) return romper();
  // A leading 0 stands alone: in "01" the number ends after the 0, and the 1 is refused by
  // whichever call expects a comma or bracket next.
  if (t_[i_] == '0') {
    ++i_;
  } else {
    while (i_ < n && digito(t_[i_])) ++i_;
  }
  bool entero = true;
  if (i_ < n && t_[i_] == '.') {
    entero = false;
    if (++i_ >= n || !digito(t_[i_])) return romper();
    while (i_ < n && digito(t_[i_])) ++i_;
  }
  if (i_ < n && (t_[i_] == 'e' || t_[i_] == 'E')) {
    entero = false;
    ++i_;
    if (i_ < n && (t_[i_] == '+' || t_[i_] == '-')) ++i_;
    if (i_ >= n || !digito(t_[i_])) return romper();
    while (i_ < n && digito(t_[i_])) ++i_;
  }
  const std::string_view literal = t_.substr(inicio, i_ - inicio);
  // This comes before the conversion, so that both readers turn down the same literals.
  if (literalRechazable(literal)) return romper();
  // Correctly rounded, as rapidjson reads with full precision; beyond the largest
  // double it refuses the text.
  double v = 0;
  fast_float::from_chars(literal.data(), literal.data() + literal.size(), v);
  if (!std::isfinite(v)) return romper();
  // rapidjson reads "-0" as the integer 0.
  out = entero && v == 0 ? 0.0 : v;
  return true;
}

bool Lector::texto(std::string& out) {
  if (siguiente() != '"') return romper();
  const size_t inicio = ++i_;
  const size_t fin = palabras::finDeTramoLiteral(t_.data(), inicio, t_.size());
  if (fin < t_.size() && t_[fin] == '"') {  // nearly every string: no escapes
    out.assign(t_.data() + inicio, fin - inicio);
    i_ = fin + 1;
    return true;
  }
  // The cursor is still at the first character, so decodificar starts the string again from there.
  out.clear();
  return decodificar(out);
}

// With escapes, the view points into propio and lasts only until propio changes, so a loop reusing
// it must finish with one name before reading the next.
bool Lector::nombre(std::string_view& out, std::string& propio) {
  if (siguiente() != '"') return romper();
  const size_t inicio = ++i_;
  const size_t fin = palabras::finDeTramoLiteral(t_.data(), inicio, t_.size());
  if (fin < t_.size() && t_[fin] == '"') {
    out = t_.substr(inicio, fin - inicio);
    i_ = fin + 1;
    return true;
  }
  propio.clear();
  if (!decodificar(propio)) return false;
  out = propio;
  return true;
}

// Alternates between copying a plain run whole and handling the byte that ended it. On failure out
// keeps the part already decoded.
bool Lector::decodificar(std::string& out) {
  const size_t n = t_.size();
  for (;;) {
    const size_t fin = palabras::finDeTramoLiteral(t_.data(), i_, n);
    out.append(t_.data() + i_, fin - i_);
    i_ = fin;
    if (i_ >= n) return romper();
    const char c = t_[i_++];
    if (c == '"') return true;
    if (c != '\\' || i_ >= n) return romper();  // a control character, or a text cut short
    const char e = t_[i_++];
    switch (e) {
      case '"':
      case '\\':
      case '/':
        out += e;
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        // Reads four hex digits and moves the cursor only when all four are valid.
        auto unidad = [&](unsigned& u) {
          if (i_ + 4 > n) return false;
          u = 0;
          for (int k = 0; k < 4; ++k) {
            const int h = palabras::hexa(t_[i_ + static_cast<size_t>(k)]);
            if (h < 0) return false;
            u = u * 16 + static_cast<unsigned>(h);
          }
          i_ += 4;
          return true;
        };
        unsigned u = 0;
        if (!unidad(u)) return romper();
        if (u >= 0xDC00 && u <= 0xDFFF) return romper();  // a lone low surrogate
        if (u >= 0xD800 && u <= 0xDBFF) {
          // Only a proper pair is one character here; a lone one is left to the
          // document's reader, which keeps it the way the page's strings hold it.
          unsigned bajo = 0;
          if (i_ + 2 > n || t_[i_] != '\\' || t_[i_ + 1] != 'u') return romper();
          i_ += 2;
          if (!unidad(bajo) || bajo < 0xDC00 || bajo > 0xDFFF) return romper();
          u = 0x10000 + ((u - 0xD800) << 10) + (bajo - 0xDC00);
        }
        utf8(u, out);
        break;
      }
      default:
        return romper();
    }
  }
}

bool Lector::verdad(bool& out) {
  blancos();
  // substr shortens at the end of the text, so a word cut short simply fails to match. Letters
  // after the word are left for the next call to refuse.
  if (t_.substr(i_, 4) == "true") {
    out = true;
    i_ += 4;
    return true;
  }
  if (t_.substr(i_, 5) == "false") {
    out = false;
    i_ += 5;
    return true;
  }
  return romper();
}

bool Lector::nulo() {
  blancos();
  if (t_.substr(i_, 4) != "null") return romper();
  i_ += 4;
  return true;
}

bool Lector::abrir() {
  const char c = siguiente();
  if (c != '{' && c != '[') return romper();
  // Level 512 is still accepted, 513 is not.
  if (++nivel_ > kProfundidadMax) return romper();
  ++i_;
  return true;
}

// Returns false so that otro can end the caller's loop with it; this is not a failure, and roto_
// stays as it was.
bool Lector::cerrar() {
  --nivel_;
  ++i_;
  return false;
}

// primero must be true only on the first call, when no comma is due. In "[1,]" the comma is
// accepted and the value reader then fails on the bracket.
bool Lector::otro(bool primero, char cierre) {
  if (roto_) return false;
  const char c = siguiente();
  if (c == cierre) return cerrar();
  if (primero) return c != '\0' || romper();
  if (c != ',') return romper();
  ++i_;
  return true;
}

bool Lector::dosPuntos() {
  if (siguiente() != ':') return romper();
  ++i_;
  return true;
}

bool Lector::saltar() {
  switch (siguiente()) {
    case '"': {
      // The string is decoded even though it is dropped, so a bad escape is still caught.
      std::string descartado;
      return texto(descartado);
    }
    case 't':
    case 'f': {
      bool b = false;
      return verdad(b);
    }
    case 'n':
      return nulo();
    case '[':
      // The result can be ignored: if the nesting is too deep, roto_ is set, otro stops at once
      // and the return below gives false.
      abrir();
      for (bool primero = true; otro(primero, ']'); primero = false)
        if (!saltar()) return false;
      return !roto_;
    case '{': {
      abrir();
      std::string_view k;
      std::string propio;
      for (bool primero = true; otro(primero, '}'); primero = false)
        if (!nombre(k, propio) || !dosPuntos() || !saltar()) return false;
      return !roto_;
    }
    // Anything else must be a number, so a stray bracket or the end of the text breaks the reader
    // in numero.
    default: {
      double v = 0;
      return numero(v);
    }
  }
}

// desde is a pos() taken before the value was passed over. The slice is parsed and written again,
// so "[1.0, 2]" comes back as "[1,2]". If it does not parse, the reader is broken and the result
// is empty.
std::string Lector::normalizado(size_t desde) {
  const auto doc = parse(t_.substr(desde, i_ - desde));
  if (!doc) {
    romper();
    return {};
  }
  return escribir(*doc);
}

}  // namespace vora::json
