/*
 * Adds and removes an order's photos, returning the history entry for the caller to file. Two
 * lists run in parallel: an index in fotosGrandes holds the larger version of the same index in
 * fotos, though fotosGrandes may be missing or shorter.
 */
#include "ordenes/fotos.h"

#include "ordenes/historial.h"

namespace vora::ordenes {

std::optional<Evento> agregarFoto(Orden& o, const std::string& foto, const std::string& grande, double ahora) {
  if (!o.fotos) o.fotos.emplace();
  if (foto.empty() || o.fotos->size() >= kMaxFotos) return std::nullopt;
  // The larger ones only once there is any, each at its photo's place.
  if (!grande.empty() || o.fotosGrandes) {
    if (!o.fotosGrandes) o.fotosGrandes.emplace();
    // Fills the gap left by photos without a larger version: with two such photos, the third's
    // lands at index 2.
    o.fotosGrandes->resize(o.fotos->size());
    o.fotosGrandes->push_back(grande);
  }
  o.fotos->push_back(foto);
  Evento e = evento("foto", ahora);
  e.texto = "agregada";
  return e;
}

std::optional<Evento> quitarFoto(Orden& o, size_t indice, double ahora) {
  if (!o.fotos || indice >= o.fotos->size()) return std::nullopt;
  o.fotos->erase(o.fotos->begin() + static_cast<std::ptrdiff_t>(indice));
  if (o.fotosGrandes && indice < o.fotosGrandes->size())
    o.fotosGrandes->erase(o.fotosGrandes->begin() + static_cast<std::ptrdiff_t>(indice));
  Evento e = evento("foto", ahora);
  e.texto = "quitada";
  return e;
}

std::string textoFoto(const Evento& e) {
  return e.texto.value_or("") == "quitada" ? "📷 Se quitó una foto del equipo" : "📷 Foto del equipo agregada";
}

}  // namespace vora::ordenes
