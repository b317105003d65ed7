#include "papel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vora::host::impresion {

namespace {

// Sizes that differ by less than this are the same paper (printers round to points).
constexpr double kHolguraMm = 1;
// No roll page is shorter than this: a receipt of two lines still tears off cleanly.
constexpr double kLargoMinimoMm = 30;

std::string mm(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", std::round(v * 10) / 10);
  std::string s = b;
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  return s;
}

bool igual(double a, double b) { return std::fabs(a - b) < kHolguraMm; }

// Margins for a size of the program's own: those of the listed paper of the nearest
// width (a roll printer lists its widths with the margins its head leaves).
Margenes margenesLibres(const Capacidades& c, double ancho) {
  const PapelListado* mejor = nullptr;
  for (const auto& p : c.papeles)
    if (!mejor || std::fabs(p.medida.ancho - ancho) < std::fabs(mejor->medida.ancho - ancho)) mejor = &p;
  return mejor ? mejor->margenes : Margenes{};
}

}  // namespace

std::string medioLibre(Medida m) { return "Custom." + mm(m.ancho) + "x" + mm(m.alto) + "mm"; }

Hoja hojaExacta(Medida papel, double largo) {
  const double alto = papel.alto > 0 ? papel.alto : std::max(kLargoMinimoMm, largo);
  return {medioLibre({papel.ancho, alto}), {papel.ancho, alto}, {}};
}

Hoja hojaPara(const Capacidades& c, Medida papel, double largo) {
  const bool rollo = papel.alto <= 0;
  const double alto = rollo ? std::max(kLargoMinimoMm, largo) : papel.alto;

  // A label the printer lists at its very size comes out on it, laid out whole: its
  // design keeps its own edges clear (a margin more would push it onto a second label).
  if (!rollo)
    for (const auto& p : c.papeles)
      if (igual(p.medida.ancho, papel.ancho) && igual(p.medida.alto, alto)) return {p.clave, p.medida, {}};

  // A size of the program's own where the printer takes one: as long as the content,
  // cut into pages of the printer's longest where it is longer.
  if (c.libre() && papel.ancho >= c.libreMinimo.ancho - kHolguraMm && papel.ancho <= c.libreMaximo.ancho + kHolguraMm) {
    const double largoHoja = std::clamp(alto, c.libreMinimo.alto, c.libreMaximo.alto);
    const Medida m{papel.ancho, largoHoja};
    return {medioLibre(m), m, margenesLibres(c, papel.ancho)};
  }

  // Otherwise the narrowest listed paper the paper fits across; of those, the
  // shortest that holds it whole, else the longest (the rest goes on further pages).
  const PapelListado* mejor = nullptr;
  auto mejorQue = [&](const PapelListado& p) {
    if (!mejor) return true;
    if (!igual(p.medida.ancho, mejor->medida.ancho)) return p.medida.ancho < mejor->medida.ancho;
    const bool cabe = p.medida.alto >= alto - kHolguraMm, cabia = mejor->medida.alto >= alto - kHolguraMm;
    if (cabe != cabia) return cabe;
    return cabe ? p.medida.alto < mejor->medida.alto : p.medida.alto > mejor->medida.alto;
  };
  for (const auto& p : c.papeles)
    if (p.medida.ancho >= papel.ancho - kHolguraMm && mejorQue(p)) mejor = &p;
  // Nothing is that wide: the widest there is (the content keeps inside its margins).
  if (!mejor)
    for (const auto& p : c.papeles)
      if (!mejor || p.medida.ancho > mejor->medida.ancho) mejor = &p;
  if (!mejor) return hojaExacta(papel, largo);
  return {mejor->clave, mejor->medida, mejor->margenes};
}

}  // namespace vora::host::impresion
