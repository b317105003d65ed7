#pragma once
// A record's searchable text summed up in 512 bits: one for each letter and digit it
// holds, the rest for each pair and each run of three bytes side by side (hashed)
// and for any other byte. A text found inside another has all its bits among the other's, so a record
// whose bits miss what a query looks for is passed over without reading its text:
// most records, at most keystrokes, whatever the kind of spelling.

#include <array>
#include <cstdint>
#include <string_view>

namespace vora {

struct Firma {
  std::array<uint64_t, 8> bits{};

  void poner(unsigned k) { bits[k >> 6] |= uint64_t{1} << (k & 63); }
  Firma& operator|=(const Firma& o) {
    for (size_t i = 0; i < bits.size(); ++i) bits[i] |= o.bits[i];
    return *this;
  }
  // Every bit of `o` is here too.
  bool abarca(const Firma& o) const {
    uint64_t faltan = 0;
    for (size_t i = 0; i < bits.size(); ++i) faltan |= o.bits[i] & ~bits[i];
    return faltan == 0;
  }
};

Firma firmaDe(std::string_view t);
// Whether a text holds this byte is told by its bits alone (a-z and 0-9).
inline bool firmaExacta(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace vora
