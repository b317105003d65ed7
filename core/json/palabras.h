#pragma once
// Scanning text byte by byte and eight bytes at a time, for the JSON readers and
// writer: a word of eight bytes is tested at once for the bytes that end a plain run.

#include <bit>
#include <cstdint>
#include <cstring>

namespace vora::json::palabras {

static_assert(std::endian::native == std::endian::little, "the scans read bytes in little-endian words");

constexpr uint64_t kUnos = 0x0101010101010101ull;

// Flags (bit 7) the bytes of v below b (b <= 0x80). A byte is flagged wrongly
// only above a byte flagged rightly (the borrow), so the lowest flag is right.
constexpr uint64_t menoresQue(uint64_t v, uint64_t b) { return (v - kUnos * b) & ~v & (kUnos * 0x80); }
constexpr uint64_t iguales(uint64_t v, unsigned char c) { return menoresQue(v ^ (kUnos * c), 1); }

inline uint64_t palabra(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// The value of a hexadecimal digit, or -1.
inline int hexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The position of the byte the lowest flag of t stands on.
inline size_t primero(uint64_t t) { return static_cast<size_t>(std::countr_zero(t) / 8); }

// Where the first byte from i on that is '"' or '\\' stands, or n.
inline size_t primeraComillaOBarra(const char* p, size_t i, size_t n) {
  for (; i + 8 <= n; i += 8) {
    const uint64_t v = palabra(p + i);
    if (const uint64_t t = iguales(v, '"') | iguales(v, '\\')) return i + primero(t);
  }
  while (i < n && p[i] != '"' && p[i] != '\\') ++i;
  return i;
}

// Where the first byte from i on that is '"', '\\' or below 0x20 stands, or n: the
// end of a run inside a JSON string that needs no decoding.
inline size_t finDeTramoLiteral(const char* p, size_t i, size_t n) {
  for (; i + 8 <= n; i += 8) {
    const uint64_t v = palabra(p + i);
    if (const uint64_t t = menoresQue(v, 0x20) | iguales(v, '"') | iguales(v, '\\')) return i + primero(t);
  }
  while (i < n && p[i] != '"' && p[i] != '\\' && static_cast<unsigned char>(p[i]) >= 0x20) ++i;
  return i;
}

}  // namespace vora::json::palabras
