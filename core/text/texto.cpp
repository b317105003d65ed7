/*
 * Works straight on UTF-8 bytes, without turning whole texts into code points. One blank test,
 * which looks at the bytes from a given position, drives both the trimming at either end and the
 * check for empty fields. Lower case decodes the two-byte sequences alone, maps them by ranges and
 * writes them back at the same offsets. Cutting by characters goes by lead bytes, and no call
 * leaves state behind for the next.
 */
#include "text/texto.h"

#include <cstdio>

#include <cstdint>

namespace vora::texto {

size_t blanco(std::string_view t, size_t p) {
  auto b = [&](size_t i) { return p + i < t.size() ? static_cast<unsigned char>(t[p + i]) : 0u; };
  const unsigned c = b(0);
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  if (c == 0xC2 && b(1) == 0xA0) return 2;                  // U+00A0
  if (c == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;  // U+1680
  if (c == 0xE2 && b(1) == 0x80 && (b(2) <= 0x8A || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF))
    return 3;                                               // U+2000-200A, 2028, 2029, 202F
  if (c == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;  // U+205F
  if (c == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
  if (c == 0xEF && b(1) == 0xBB && b(2) == 0xBF) return 3;  // U+FEFF
  return 0;
}

bool vacio(std::string_view t) {
  for (size_t p = 0; p < t.size();) {
    if (size_t n = blanco(t, p)) {
      p += n;
      continue;
    }
    const auto b = [&](size_t i) { return p + i < t.size() ? static_cast<unsigned char>(t[p + i]) : 0u; };
    // These are no blanks to the test above, so recortar leaves them in a text; U+FEFF has already
    // been passed there as a blank.
    const bool ancho0 =
        b(0) == 0xE2 && ((b(1) == 0x80 && b(2) >= 0x8B && b(2) <= 0x8D) || (b(1) == 0x81 && b(2) == 0xA0));
    if (!ancho0) return false;
    p += 3;
  }
  return true;
}

namespace {

// Length of the blank that ends just before p, or 0.
size_t blancoAntes(std::string_view t, size_t p) {
  // UTF-8 is tried backwards by length: a blank counts only when it is exactly n bytes long, so
  // that it ends at p and not before or after it.
  for (size_t n = 1; n <= 3 && n <= p; ++n)
    if (blanco(t, p - n) == n) return n;
  return 0;
}

uint32_t aMinuscula(uint32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  if (c >= 0x100 && c <= 0x17F) {
    // 0x130 and 0x138 are even, so without this line the pairing below would turn them into 0x131
    // and 0x139, which are other letters.
    if (c == 0x130 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    // In these two stretches the capitals are the odd ones (0x139 becomes 0x13A); in the rest of
    // the block they are the even ones (0x100 becomes 0x101).
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2) ? c + 1 : c;
    if (c == 0x178) return 0xFF;
    return (c % 2) ? c : c + 1;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;  // Greek
  if (c >= 0x386 && c <= 0x38F) {
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
  }
  if (c >= 0x410 && c <= 0x42F) return c + 32;  // Cyrillic
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

}  // namespace

std::string_view recortar(std::string_view t) {
  size_t a = 0;
  while (a < t.size()) {
    size_t n = blanco(t, a);
    if (!n) break;
    a += n;
  }
  size_t z = t.size();
  while (z > a) {
    size_t n = blancoAntes(t, z);
    if (!n) break;
    z -= n;
  }
  return t.substr(a, z - a);
}

void minusculasEn(std::string_view t, std::string& out) {
  // Sized once up front, since each branch below writes as many bytes as it reads.
  out.resize(t.size());
  char* p = out.data();
  for (size_t i = 0; i < t.size();) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (c < 0x80) {
      p[i++] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      continue;
    }
    // Two-byte sequences hold every letter the table changes, and their lower
    // case is two bytes as well.
    if ((c & 0xE0) == 0xC0 && i + 1 < t.size() && (static_cast<unsigned char>(t[i + 1]) & 0xC0) == 0x80) {
      // "Á" is C3 81: it decodes to 0xC1, becomes 0xE1 and goes back as C3 A1. Two bytes hold at
      // most 0x7FF, and the mapping stays under that.
      const uint32_t cp = aMinuscula(((c & 0x1Fu) << 6) | (static_cast<unsigned char>(t[i + 1]) & 0x3Fu));
      p[i] = static_cast<char>(0xC0 | (cp >> 6));
      p[i + 1] = static_cast<char>(0x80 | (cp & 0x3F));
      i += 2;
      continue;
    }
    // Bytes of longer sequences, and stray ones, are copied one at a time unchanged.
    p[i++] = static_cast<char>(c);
  }
}

std::string minusculas(std::string_view t) {
  std::string out;
  minusculasEn(t, out);
  return out;
}

// An empty `que` is found in every text, so the answer is then true.
bool contiene(std::string_view en, std::string_view que) { return en.find(que) != std::string_view::npos; }

std::string digitos(std::string_view t) {
  std::string out;
  for (char c : t)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

std::string aislado(std::string_view t) {
  // U+061C, U+200E-200F, U+202A-202E, U+2066-2069: the characters that steer direction.
  bool dirige = false;
  for (size_t i = 0; i + 1 < t.size() && !dirige; ++i) {
    const auto a = static_cast<unsigned char>(t[i]), b = static_cast<unsigned char>(t[i + 1]);
    if (a == 0xD8 && b == 0x9C) dirige = true;
    if (a == 0xE2 && i + 2 < t.size()) {
      const auto c = static_cast<unsigned char>(t[i + 2]);
      dirige =
          (b == 0x80 && (c == 0x8E || c == 0x8F || (c >= 0xAA && c <= 0xAE))) || (b == 0x81 && c >= 0xA6 && c <= 0xA9);
    }
  }
  if (!dirige) return std::string(t);
  return "\xE2\x81\xA8" + std::string(t) + "\xE2\x81\xA9";
}

std::string primeros(std::string_view t, size_t n) {
  size_t p = 0, vistos = 0;
  while (p < t.size() && vistos < n) {
    // The lead byte is taken first and its continuation bytes after it, so "ñu" with n = 1 gives
    // both bytes of "ñ". An accent stored as its own code point counts as another character.
    ++p;
    while (p < t.size() && (static_cast<unsigned char>(t[p]) & 0xC0) == 0x80) ++p;
    ++vistos;
  }
  return std::string(t.substr(0, p));
}

std::string corto(std::string_view t, size_t n) {
  std::string r = primeros(t, n);
  // The ellipsis comes on top of the n characters kept, so a cut text shows n + 1.
  return r.size() < t.size() ? r + "…" : r;
}

std::string dos(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

}  // namespace vora::texto
