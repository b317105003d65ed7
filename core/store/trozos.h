#pragma once
// A long text held as shared pieces of about 64 KB. Copying it copies pointers, and
// changing a stretch makes new only the pieces the stretch touches, so the list of
// ten thousand orders costs one order's bytes per keystroke, not sixteen megabytes.
// Copies that share pieces find where they differ by comparing pointers first.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vora {

class Trozos {
 public:
  Trozos() = default;
  explicit Trozos(std::string_view texto);
  // Pieces that are views of `texto`, whose bytes `dueno` keeps alive as long as one
  // of them lives: no copy (the host's dump goes into the store this way).
  Trozos(std::shared_ptr<const void> dueno, std::string_view texto);

  size_t size() const { return largo_; }
  std::string entero() const;
  // The whole text without a copy, when its pieces lie one after another in memory:
  // one piece, or views of one buffer not yet changed.
  std::optional<std::string_view> contiguo() const;
  // Bytes [desde, hasta).
  std::string tramo(size_t desde, size_t hasta) const;
  char en(size_t i) const;

  // Replaces bytes [desde, hasta) with `nuevo`. Copies made before keep their text.
  void empalmar(size_t desde, size_t hasta, std::string_view nuevo);

  // How many bytes a and b share from the start, and then from the end (never
  // overlapping the first count).
  static size_t comunAlInicio(const Trozos& a, const Trozos& b);
  static size_t comunAlFinal(const Trozos& a, const Trozos& b, size_t max);

  friend bool operator==(const Trozos& a, const Trozos& b) {
    return a.largo_ == b.largo_ && comunAlInicio(a, b) == a.largo_;
  }
  friend bool operator==(const Trozos& a, std::string_view b);

  static constexpr size_t kTrozo = 64 * 1024;

 private:
  // A piece's bytes and what keeps them alive: its own string, or a buffer it shares.
  // Two pieces over the same bytes are the same piece.
  struct Trozo {
    std::shared_ptr<const void> dueno;
    std::string_view v;
    bool operator==(const Trozo& o) const { return v.data() == o.v.data() && v.size() == o.v.size(); }
  };
  // At the end, cut into pieces: copies, or views kept alive by `dueno`.
  void agregar(std::string_view texto, const std::shared_ptr<const void>& dueno = nullptr);

  std::vector<Trozo> trozos_;  // never an empty one
  size_t largo_ = 0;
};

}  // namespace vora
