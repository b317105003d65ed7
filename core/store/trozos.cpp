#include "store/trozos.h"

#include <algorithm>
#include <cstring>

namespace vora {

namespace {

constexpr size_t kBloque = 256;

// Bytes p and q share from the start, over n: blocks first (memcmp is far faster
// than a byte loop in WebAssembly), then byte by byte inside the first that differs.
size_t prefijo(const char* p, const char* q, size_t n) {
  size_t k = 0;
  while (k + kBloque <= n && std::memcmp(p + k, q + k, kBloque) == 0) k += kBloque;
  while (k < n && p[k] == q[k]) ++k;
  return k;
}

// The same from the end of [p, p + n) and [q, q + n).
size_t sufijo(const char* p, const char* q, size_t n) {
  size_t k = 0;
  while (k + kBloque <= n && std::memcmp(p + n - k - kBloque, q + n - k - kBloque, kBloque) == 0) k += kBloque;
  while (k < n && p[n - 1 - k] == q[n - 1 - k]) ++k;
  return k;
}

}  // namespace

Trozos::Trozos(std::string_view texto) { agregar(texto); }

Trozos::Trozos(std::shared_ptr<const void> dueno, std::string_view texto) { agregar(texto, dueno); }

void Trozos::agregar(std::string_view texto, const std::shared_ptr<const void>& dueno) {
  largo_ += texto.size();
  auto pieza = [&](std::string_view v) {
    if (dueno) {
      trozos_.push_back({dueno, v});
    } else {
      auto propio = std::make_shared<const std::string>(v);
      trozos_.push_back({propio, *propio});
    }
  };
  // One piece up to twice the size, so that a piece that grew a little is not cut
  // into a full one and a sliver.
  while (texto.size() > 2 * kTrozo) {
    pieza(texto.substr(0, kTrozo));
    texto.remove_prefix(kTrozo);
  }
  if (!texto.empty()) pieza(texto);
}

std::string Trozos::entero() const {
  std::string out;
  out.reserve(largo_);
  for (const Trozo& t : trozos_) out += t.v;
  return out;
}

std::optional<std::string_view> Trozos::contiguo() const {
  if (trozos_.empty()) return std::string_view();
  for (size_t i = 1; i < trozos_.size(); ++i)
    if (trozos_[i - 1].v.data() + trozos_[i - 1].v.size() != trozos_[i].v.data()) return std::nullopt;
  return std::string_view(trozos_.front().v.data(), largo_);
}

std::string Trozos::tramo(size_t desde, size_t hasta) const {
  std::string out;
  hasta = std::min(hasta, largo_);
  if (desde >= hasta) return out;
  out.reserve(hasta - desde);
  size_t inicio = 0;
  for (const Trozo& t : trozos_) {
    const size_t fin = inicio + t.v.size();
    if (fin > desde && inicio < hasta) {
      const size_t a = std::max(desde, inicio) - inicio, b = std::min(hasta, fin) - inicio;
      out.append(t.v.substr(a, b - a));
    }
    if (fin >= hasta) break;
    inicio = fin;
  }
  return out;
}

char Trozos::en(size_t i) const {
  for (const Trozo& t : trozos_) {
    if (i < t.v.size()) return t.v[i];
    i -= t.v.size();
  }
  return '\0';
}

void Trozos::empalmar(size_t desde, size_t hasta, std::string_view nuevo) {
  hasta = std::min(hasta, largo_);
  desde = std::min(desde, hasta);
  const size_t n = trozos_.size();
  if (n == 0) {
    agregar(nuevo);
    return;
  }
  // p0: the piece that holds `desde` (the last one when it is the end); p1: the
  // piece where the replaced stretch ends. Both are rebuilt, with the new text between.
  size_t p0 = 0, s0 = 0;
  while (p0 + 1 < n && s0 + trozos_[p0].v.size() <= desde) s0 += trozos_[p0++].v.size();
  size_t p1 = p0, s1 = s0;
  while (p1 + 1 < n && s1 + trozos_[p1].v.size() < hasta) s1 += trozos_[p1++].v.size();
  std::string junto;
  junto.reserve(desde - s0 + nuevo.size() + (s1 + trozos_[p1].v.size() - hasta));
  junto.append(trozos_[p0].v.substr(0, desde - s0));
  junto.append(nuevo);
  junto.append(trozos_[p1].v.substr(hasta - s1));

  Trozos medio(junto);
  std::vector<Trozo> nuevos;
  nuevos.reserve(n - (p1 - p0 + 1) + medio.trozos_.size());
  nuevos.insert(nuevos.end(), trozos_.begin(), trozos_.begin() + static_cast<std::ptrdiff_t>(p0));
  nuevos.insert(nuevos.end(), medio.trozos_.begin(), medio.trozos_.end());
  nuevos.insert(nuevos.end(), trozos_.begin() + static_cast<std::ptrdiff_t>(p1 + 1), trozos_.end());
  trozos_ = std::move(nuevos);
  largo_ = largo_ - (hasta - desde) + nuevo.size();
}

bool operator==(const Trozos& a, std::string_view b) {
  if (a.largo_ != b.size()) return false;
  for (const auto& t : a.trozos_) {
    if (std::memcmp(t.v.data(), b.data(), t.v.size()) != 0) return false;
    b.remove_prefix(t.v.size());
  }
  return true;
}

size_t Trozos::comunAlInicio(const Trozos& a, const Trozos& b) {
  size_t comun = 0, i = 0, j = 0, oi = 0, oj = 0;
  while (i < a.trozos_.size() && j < b.trozos_.size()) {
    const std::string_view x = a.trozos_[i].v;
    const std::string_view y = b.trozos_[j].v;
    if (oi == 0 && oj == 0 && a.trozos_[i] == b.trozos_[j]) {  // the same piece: equal without looking
      comun += x.size();
      ++i, ++j;
      continue;
    }
    const size_t n = std::min(x.size() - oi, y.size() - oj);
    const size_t k = prefijo(x.data() + oi, y.data() + oj, n);
    comun += k;
    if (k < n) return comun;
    oi += n, oj += n;
    if (oi == x.size()) ++i, oi = 0;
    if (oj == y.size()) ++j, oj = 0;
  }
  return comun;
}

size_t Trozos::comunAlFinal(const Trozos& a, const Trozos& b, size_t max) {
  size_t comun = 0, i = a.trozos_.size(), j = b.trozos_.size(), ri = 0, rj = 0;  // ri: bytes taken from a's piece i-1
  while (comun < max && i > 0 && j > 0) {
    const std::string_view x = a.trozos_[i - 1].v;
    const std::string_view y = b.trozos_[j - 1].v;
    if (ri == 0 && rj == 0 && a.trozos_[i - 1] == b.trozos_[j - 1] && comun + x.size() <= max) {
      comun += x.size();
      --i, --j;
      continue;
    }
    const size_t n = std::min({x.size() - ri, y.size() - rj, max - comun});
    const size_t k = sufijo(x.data() + x.size() - ri - n, y.data() + y.size() - rj - n, n);
    comun += k;
    if (k < n) return comun;
    ri += n, rj += n;
    if (ri == x.size()) --i, ri = 0;
    if (rj == y.size()) --j, rj = 0;
  }
  return comun;
}

}  // namespace vora
