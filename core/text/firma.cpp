/*
 * Builds the signature in one pass over the bytes, carrying the previous two along for the pairs
 * and triples.
 */
#include "text/firma.h"

namespace vora {

namespace {
constexpr unsigned kPropios = 36;  // a-z and 0-9, one bit each: a one-letter query is answered exactly
constexpr unsigned kResto = 512 - kPropios;

unsigned mezcla(uint32_t x) { return kPropios + static_cast<unsigned>(((x * 2654435761u) >> 7) % kResto); }
}  // namespace

Firma firmaDe(std::string_view t) {
  Firma f;
  unsigned char antes = 0, dosAntes = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (c >= 'a' && c <= 'z')
      f.poner(c - 'a');
    else if (c >= '0' && c <= '9')
      f.poner(26 + (c - '0'));
    else
      f.poner(mezcla(c));
    // The added 0x10000 and 0x1000000 keep bytes, pairs and triples in separate ranges, so a pair
    // starting with a zero byte never hashes as a lone byte.
    if (i > 0) f.poner(mezcla(0x10000u + antes * 256u + c));
    if (i > 1) f.poner(mezcla(0x1000000u + dosAntes * 65536u + antes * 256u + c));
    dosAntes = antes;
    antes = c;
  }
  return f;
}

}  // namespace vora
