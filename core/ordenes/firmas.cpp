#include "ordenes/firmas.h"

#include <algorithm>

#include "ordenes/historial.h"

namespace vora::ordenes {

namespace {
// A dot, a tick or a short dash is no signature: a name or a flourish runs longer
// than a fifth of the pad and spans more than a twentieth of it.
constexpr double kLargoMinimo = 120, kLadoMinimo = 30;
}  // namespace

std::optional<std::string> problemaDeFirma(const Trazo& t, size_t bytes) {
  if (t.largo < kLargoMinimo || std::max(t.ancho, t.alto) < kLadoMinimo)
    return "La firma quedó muy corta. Pide al cliente que firme otra vez, con su nombre o su rúbrica.";
  if (bytes > kFirmaMax) return "La firma es demasiado grande para guardarla. Bórrala y firma otra vez.";
  return std::nullopt;
}

std::optional<Evento> firmar(Orden& o, std::string_view momento, const std::string& imagen, double ahora) {
  if (imagen.empty() || (momento != "ingreso" && momento != "entrega")) return std::nullopt;
  if (!o.firmas) o.firmas.emplace();
  (momento == "ingreso" ? o.firmas->ingreso : o.firmas->entrega) = imagen;
  Evento e = evento("firma", ahora);
  e.texto = std::string(momento);
  return e;
}

std::optional<std::string> firmaDe(const Orden& o, std::string_view momento) {
  if (!o.firmas) return std::nullopt;
  const auto& f = momento == "ingreso" ? o.firmas->ingreso : o.firmas->entrega;
  if (!f || f->empty()) return std::nullopt;
  return f;
}

std::string textoFirma(const Evento& e) {
  return e.texto.value_or("") == "entrega" ? "✍️ El cliente firmó la entrega"
                                           : "✍️ El cliente firmó la recepción";
}

}  // namespace vora::ordenes
