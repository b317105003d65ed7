#pragma once
// A growable text for writing JSON fast. Under Emscripten every std::string
// append is a call into the prebuilt libc++; this writes through a plain pointer
// into the destination string and fixes its length once, when it goes away.

#include <cstring>
#include <string>
#include <string_view>

namespace vora::json {

class Salida {
 public:
  explicit Salida(std::string& destino) : s_(destino), n_(destino.size()) { crecer(256); }
  ~Salida() { s_.resize(n_); }
  Salida(const Salida&) = delete;
  Salida& operator=(const Salida&) = delete;

  Salida& operator+=(char c) {
    if (n_ == cap_) crecer(1);
    p_[n_++] = c;
    return *this;
  }
  Salida& operator+=(std::string_view v) {
    append(v.data(), v.size());
    return *this;
  }
  void append(const char* d, size_t k) {
    copiar(sitio(k), d, k);
    n_ += k;
  }
  // Room for k more bytes at the end, written through the pointer and then
  // counted with avanzar(): one check of the room for a whole piece.
  char* sitio(size_t k) {
    if (n_ + k > cap_) crecer(k);
    return p_ + n_;
  }
  void avanzar(size_t k) { n_ += k; }
  // Most pieces are a few bytes (names, short texts): a call to memcpy costs more.
  static void copiar(char* a, const char* d, size_t k) {
    if (k < 24) {
      for (size_t i = 0; i < k; ++i) a[i] = d[i];
    } else {
      std::memcpy(a, d, k);
    }
  }
  void append(size_t k, char c) {
    if (n_ + k > cap_) crecer(k);
    std::memset(p_ + n_, c, k);
    n_ += k;
  }
  size_t size() const { return n_; }
  // Only ever shortens: drops what was written after a mark.
  void resize(size_t n) { n_ = n; }
  void reserve(size_t k) {
    if (k > cap_) crecer(k - n_);
  }

 private:
  void crecer(size_t k) {
    size_t cap = cap_ * 2;
    if (cap < n_ + k) cap = n_ + k;
#ifdef _LIBCPP_VERSION
    // Every byte of the room is written before it counts: zeroing megabytes
    // first would be wasted (libc++'s own way to grow without it).
    s_.__resize_default_init(cap);
#else
    s_.resize(cap);
#endif
    p_ = s_.data();
    cap_ = cap;
  }

  std::string& s_;
  char* p_ = nullptr;
  size_t n_;
  size_t cap_ = 0;
};

}  // namespace vora::json
