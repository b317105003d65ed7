/*
 * Fills the starting records for the profile, configuration and finances, and rates a price by its
 * gross margin. The numbers set here repeat the fallbacks that Config and Finanzas return for
 * absent fields, so the two must change together. A level from fzSemaforo is what the three text
 * functions turn into a key, a colour and a phrase.
 */
#include "domain/ajustes.h"

namespace vora {

Perfil perfilDefecto() {
  Perfil p;
  p.nombre = p.rif = p.tel = p.dir = p.ig = std::string();
  return p;
}

Config configDefecto() {
  Config c;
  c.rubro = std::string();
  c.tarifaHora = 10;
  c.margenRep = 30;
  c.garantiaDias = 30;
  return c;
}

// The result refers to the constant table, not to the configuration, so it stays valid after c is
// gone.
const PapelRecibo& papelRecibo(const Config& c) {
  for (const auto& p : PAPELES_RECIBO)
    if (c.anchoPapel && *c.anchoPapel == p.ancho) return p;
  return PAPELES_RECIBO[0];
}

Finanzas finanzasDefecto() {
  Finanzas f;
  f.margenManual = Nulable<std::string>();
  f.semaforo = Semaforo{};
  f.semaforo->amarillo = 20;
  f.semaforo->verde = 35;
  return f;
}

std::optional<NivelFz> fzSemaforo(double precio, double costo, double amarillo, double verde) {
  // Written as a negation so that NaN is turned away too, along with zero, which would divide
  // below.
  if (!(precio > 0)) return std::nullopt;
  // Margin over the price, not over the cost: price 100 and cost 70 give 30, yellow with limits 20
  // and 35.
  const double m = (precio - costo) / precio * 100;
  if (m < amarillo) return NivelFz::Rojo;
  if (m < verde) return NivelFz::Amarillo;
  return NivelFz::Verde;
}

std::string_view fzClave(NivelFz n) {
  switch (n) {
    case NivelFz::Rojo:
      return "rojo";
    case NivelFz::Amarillo:
      return "amarillo";
    case NivelFz::Verde:
      break;
  }
  return "verde";
}

std::string_view FZ_COLOR(NivelFz n) {
  switch (n) {
    case NivelFz::Rojo:
      return "#E5484D";
    case NivelFz::Amarillo:
      return "#E8A93B";
    case NivelFz::Verde:
      break;
  }
  return "#2ED8A3";
}

std::string_view FZ_TXT(NivelFz n) {
  switch (n) {
    case NivelFz::Rojo:
      return "pierdes o casi";
    case NivelFz::Amarillo:
      return "ajustado";
    case NivelFz::Verde:
      break;
  }
  return "margen sano";
}

}  // namespace vora
