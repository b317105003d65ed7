/*
 * Decides what a stored PIN text is and which new PINs are accepted, without ever computing a
 * hash. leer sorts the text into none, plain digits or a digest; leerDigest takes apart what
 * textoDigest puts together, so the two must change together. validar and leer share pinPlano and
 * obvio, which keeps the rule for choosing a PIN equal to the rule for reading a plain one. All
 * functions work on their arguments alone.
 */
#include "admin/pin.h"

#include <charconv>

#include "store/sobre.h"

namespace vora::pin {

namespace {

bool esDigito(char c) { return c >= '0' && c <= '9'; }

// True for an empty text, so callers test the length themselves.
bool todoDigitos(std::string_view t) {
  for (char c : t)
    if (!esDigito(c)) return false;
  return true;
}

bool pinPlano(std::string_view t) { return t.size() >= 4 && t.size() <= 6 && todoDigitos(t); }

// Rounds read from a stored digest: the bounds of every stored derivation.
using copias::kIteracionesMax;
using copias::kIteracionesMin;

// Splits rounds, salt and hash at the first two "$" after the scheme. A further "$" would land in
// the hash and fail there as base64. Any broken part rejects the whole text.
std::optional<Guardado> leerDigest(std::string_view t) {
  const std::string cabeza = std::string(kEsquema) + "$";
  if (t.substr(0, cabeza.size()) != cabeza) return std::nullopt;
  t.remove_prefix(cabeza.size());
  const size_t a = t.find('$');
  if (a == std::string_view::npos) return std::nullopt;
  const size_t b = t.find('$', a + 1);
  if (b == std::string_view::npos) return std::nullopt;
  const std::string_view iter = t.substr(0, a), sal = t.substr(a + 1, b - a - 1), hash = t.substr(b + 1);
  int n = 0;
  if (iter.empty() || !todoDigitos(iter)) return std::nullopt;
  // A count too large for int comes back as an error in ec instead of wrapping round; the limits
  // then bound the work a stored digest can ask for.
  auto [fin, ec] = std::from_chars(iter.data(), iter.data() + iter.size(), n);
  if (ec != std::errc{} || fin != iter.data() + iter.size() || n < kIteracionesMin || n > kIteracionesMax)
    return std::nullopt;
  const auto bs = bytesBase64(sal), bh = bytesBase64(hash);
  if (!bs || *bs < 16 || *bs > 64 || !bh || *bh != 32) return std::nullopt;
  Guardado g;
  g.forma = Forma::Digest;
  g.iteraciones = n;
  g.sal = std::string(sal);
  g.hash = std::string(hash);
  return g;
}

}  // namespace

std::optional<size_t> bytesBase64(std::string_view t) {
  // Base64 comes in groups of four characters, so any other length is refused.
  if (t.empty() || t.size() % 4) return std::nullopt;
  size_t relleno = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    const bool letra = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || esDigito(c) || c == '+' || c == '/';
    if (c == '=') {
      // Only the last two places may hold "=", and the next branch refuses a letter after one:
      // "AA==" passes, "AA=A" does not.
      if (i + 2 < t.size()) return std::nullopt;  // padding only at the end
      ++relleno;
    } else if (!letra || relleno) {
      return std::nullopt;
    }
  }
  // Four characters carry three bytes, less one per "=": 24 characters ending in "==" give 18 - 2
  // = 16.
  return t.size() / 4 * 3 - relleno;
}

Guardado leer(const std::optional<std::string>& texto) {
  if (!texto || texto->empty()) return {};
  if (pinPlano(*texto)) {
    // An obvious plain PIN counts as none, so the owner is asked to create another.
    if (obvio(*texto)) return {};
    Guardado g;
    g.forma = Forma::Plana;
    g.plano = *texto;
    return g;
  }
  return leerDigest(*texto).value_or(Guardado{});
}

std::string textoDigest(int iteraciones, std::string_view sal, std::string_view hash) {
  return std::string(kEsquema) + "$" + std::to_string(iteraciones) + "$" + std::string(sal) + "$" + std::string(hash);
}

std::string soloDigitos(std::string_view texto) {
  std::string out;
  for (char c : texto)
    if (esDigito(c) && out.size() < 6) out += c;
  return out;
}

bool obvio(std::string_view pin) {
  // Without this an empty text would count as all one digit.
  if (pin.empty()) return false;
  bool iguales = true;
  for (char c : pin) iguales = iguales && c == pin[0];
  return iguales || pin == "1234" || pin == "12345" || pin == "123456" || pin == "4321" || pin == "0000";
}

std::optional<std::string> validar(std::string_view nuevo, std::string_view repetido, Formulario f) {
  if (!pinPlano(nuevo)) return "La clave debe tener de 4 a 6 números.";
  if (obvio(nuevo))
    return f == Formulario::Crear ? "Elige una clave menos obvia (no 1234, 0000 ni números repetidos)."
                                  : "Esa clave es muy fácil de adivinar. Evita 1234, 0000 o números repetidos.";
  if (nuevo != repetido) return "Las dos claves no coinciden.";
  return std::nullopt;
}

bool igualesSinAtajos(std::string_view a, std::string_view b) {
  // The length is not secret (a digest's is fixed); the bytes are compared whole.
  unsigned diferencia = a.size() == b.size() ? 0u : 1u;
  // Bytes are compared up to the shorter length; a difference in length has already set a bit that
  // the loop can only add to.
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) diferencia |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
  return diferencia == 0;
}

}  // namespace vora::pin
