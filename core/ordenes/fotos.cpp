#include "ordenes/fotos.h"

#include "ordenes/historial.h"

namespace vora::ordenes {

std::vector<std::string> fotosDelIngreso(const std::vector<std::string>& elegidas) {
  std::vector<std::string> r;
  for (const auto& f : elegidas)
    if (!f.empty() && r.size() < kMaxFotos) r.push_back(f);
  return r;
}

std::optional<Evento> agregarFoto(Orden& o, const std::string& foto, double ahora) {
  if (!o.fotos) o.fotos.emplace();
  if (foto.empty() || o.fotos->size() >= kMaxFotos) return std::nullopt;
  o.fotos->push_back(foto);
  Evento e = evento("foto", ahora);
  e.texto = "agregada";
  return e;
}

std::optional<Evento> quitarFoto(Orden& o, size_t indice, double ahora) {
  if (!o.fotos || indice >= o.fotos->size()) return std::nullopt;
  o.fotos->erase(o.fotos->begin() + static_cast<std::ptrdiff_t>(indice));
  Evento e = evento("foto", ahora);
  e.texto = "quitada";
  return e;
}

std::string textoFoto(const Evento& e) {
  return e.texto.value_or("") == "quitada" ? "📷 Se quitó una foto del equipo" : "📷 Foto del equipo agregada";
}

}  // namespace vora::ordenes
