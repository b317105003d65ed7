/*
 * Turns the report figures into drawing coordinates and returns them as JSON text. Each chart
 * fixes its Area, takes its scale from the values it receives, and fills lists of grid lines, bars
 * and texts that grafico joins into one object. The daily chart leaves its bars and texts empty
 * and passes its paths and hover points in the extra serie object. Nothing is kept between calls.
 */
#include "reportes/graficos.h"

#include <algorithm>
#include <cmath>

#include "domain/dinero.h"
#include "json/objeto.h"
#include "time/calendario.h"

namespace vora::reportes {

namespace {

using json::Lista;
using json::Objeto;

constexpr const char* kVerde = "#2ED8A3";
constexpr const char* kRojo = "#E5484D";

// The size of a drawing and its four margins. y grows downwards, so the height of a value is
// subtracted from base(). With ancho 1000, alto 280 and margins 46, 12, 14 and 28, w() is 942, h()
// is 238 and base() is 252.
struct Area {
  double ancho, alto, izq, der, arriba, abajo;
  double w() const { return ancho - izq - der; }
  double h() const { return alto - arriba - abajo; }
  double base() const { return arriba + h(); }
};

// Two decimals are plenty for a drawing and keep the JSON small.
double px(double v) { return std::round(v * 100) / 100; }

std::string linea(const Area& a, double y, const std::string& etiqueta) {
  return Objeto()
      .num("x1", a.izq)
      .num("x2", a.ancho - a.der)
      .num("y", px(y))
      .txt("etiqueta", etiqueta)
      .num("xEtiqueta", a.izq - 6)
      .fin();
}

std::string barra(double x, double y, double w, double h, const char* color, double opacidad,
                  const std::string& titulo) {
  return Objeto()
      .num("x", px(x))
      .num("y", px(y))
      .num("w", px(w))
      .num("h", px(h))
      .txt("color", color)
      .num("opacidad", opacidad)
      .txt("titulo", titulo)
      .fin();
}

std::string texto(double x, double y, const std::string& t, const char* clase) {
  return Objeto().num("x", px(x)).num("y", px(y)).txt("texto", t).txt("clase", clase).fin();
}

std::string grafico(const Area& a, const char* nombre, Lista& lineas, Lista& barras, Lista& textos,
                    const std::string& extra = "") {
  Objeto o;
  o.txt("nombre", nombre)
      .num("ancho", a.ancho)
      .num("alto", a.alto)
      .raw("lineas", lineas.fin())
      .raw("barras", barras.fin())
      .raw("textos", textos.fin());
  // The two bar charts pass no extra, so their JSON has no serie key at all.
  if (!extra.empty()) o.raw("serie", extra);
  return o.fin();
}

}  // namespace

std::string graficoFlujo(const std::vector<Mes>& meses) {
  const Area a{1000, 280, 46, 12, 14, 28};
  double mayor = 0;
  for (const auto& m : meses) mayor = std::max({mayor, m.entro, m.salio});
  // The 12% of headroom keeps the tallest bar below the top edge, and the floor of 1 keeps tope
  // above zero for the divisions below when no month has money.
  const double tope = 1.12 * std::max(mayor, 1.0);
  Lista lineas, barras, textos;
  for (int k = 0; k <= 4; ++k) lineas.raw(linea(a, a.base() - k / 4.0 * a.h(), km(k / 4.0 * tope)));
  const double grupo = a.w() / static_cast<double>(meses.size());
  // Six months give groups of 157 and the full width of 24; twelve give groups of 78.5 and bars of
  // 23.55.
  const double bw = std::min(24.0, 0.3 * grupo);
  for (size_t i = 0; i < meses.size(); ++i) {
    const Mes& m = meses[i];
    const double centro = a.izq + (static_cast<double>(i) + 0.5) * grupo;
    // A negative sum is drawn as 0, and a height under 2 becomes 2, so a month without money still
    // shows a thin bar.
    const double he = std::max(2.0, std::max(m.entro, 0.0) / tope * a.h());
    const double hs = std::max(2.0, std::max(m.salio, 0.0) / tope * a.h());
    barras.raw(barra(centro - 3 - bw, a.base() - he, bw, he, kVerde, 1, m.label + " · Entró $" + fmt(m.entro)));
    barras.raw(barra(centro + 3, a.base() - hs, bw, hs, kRojo, 1, m.label + " · Salió $" + fmt(m.salio)));
    textos.raw(texto(centro, a.alto - 9, m.label, "mes"));
  }
  return grafico(a, "Flujo de caja mensual", lineas, barras, textos);
}

std::string graficoNeta(const std::vector<Mes>& meses) {
  const Area a{760, 250, 46, 12, 18, 28};
  // Starting from 0 and 1 keeps the zero line inside the scale and hi - lo at 1 or more, which y
  // divides by.
  double lo = 0, hi = 1;
  for (const auto& m : meses) {
    lo = std::min(lo, m.neta);
    hi = std::max(hi, m.neta);
  }
  // With lo -100 and hi 300, zero falls at 18 + 300/400 * 204 = 171, and a month of -100 at 222: a
  // bar 51 high.
  auto y = [&](double v) { return a.arriba + (hi - v) / (hi - lo) * a.h(); };
  Lista lineas, barras, textos;
  for (int k = 0; k <= 4; ++k) {
    const double v = lo + k / 4.0 * (hi - lo);
    lineas.raw(linea(a, y(v), km(v)));
  }
  const double ranura = a.w() / static_cast<double>(meses.size());
  const double bw = std::min(32.0, 0.5 * ranura);
  const double cero = y(0);
  for (size_t i = 0; i < meses.size(); ++i) {
    const Mes& m = meses[i];
    const double x = a.izq + (static_cast<double>(i) + 0.5) * ranura - bw / 2;
    // Judged on the rounded amount, so a remainder such as -0.000000000000003 is not painted red.
    const bool ganancia = redondearComoFmt(m.neta) >= 0;
    const double h = std::max(2.0, std::fabs(y(m.neta) - cero));
    // A bar is placed by its top edge: a gain starts h above the zero line, a loss starts on the
    // line and hangs from it.
    const double arriba = ganancia ? cero - h : cero;
    const bool actual = i + 1 == meses.size();
    barras.raw(barra(x, arriba, bw, h, ganancia ? kVerde : kRojo, actual ? 1 : 0.6,
                     m.label + " · Ganancia neta $" + fmt(m.neta)));
    if (actual) textos.raw(texto(x + bw / 2, arriba - 6, "$" + fmt(m.neta), "valor"));
    textos.raw(texto(x + bw / 2, a.alto - 9, m.label, "mes"));
  }
  return grafico(a, "Ganancia neta mensual", lineas, barras, textos);
}

std::string graficoDiario(const std::vector<std::pair<double, double>>& dias) {
  const Area a{560, 210, 36, 10, 12, 22};
  double mayor = 0;
  for (const auto& [inicio, v] : dias) mayor = std::max(mayor, v);
  const double tope = 1.14 * std::max(mayor, 1.0);
  Lista lineas, barras, textos, puntos;
  for (int k = 0; k <= 3; ++k) lineas.raw(linea(a, a.base() - k / 3.0 * a.h(), km(k / 3.0 * tope)));
  // The first and last points sit on the edges of the plot, so 14 days make 13 gaps of about
  // 39.54. A single day has no gap to divide by.
  const double paso = dias.size() > 1 ? a.w() / static_cast<double>(dias.size() - 1) : 0;
  std::string camino;
  for (size_t k = 0; k < dias.size(); ++k) {
    const auto [inicio, v] = dias[k];
    const double x = a.izq + static_cast<double>(k) * paso;
    const double yv = a.base() - std::max(v, 0.0) / tope * a.h();
    // The path moves to the first point and draws straight lines to the rest; the same text is
    // reused below as the upper edge of the filled area.
    camino += (k ? " L" : "M") + json::numero(px(x)) + " " + json::numero(px(yv));
    const auto f = tiempo::local(inicio);
    // The hover zone of the day: the column around its point.
    puntos.raw(Objeto()
                   .num("x", px(x))
                   .num("y", px(yv))
                   .num("zonaX", px(std::max(a.izq, x - paso / 2)))
                   .num("zonaW", px(std::min(a.ancho - a.der, x + paso / 2) - std::max(a.izq, x - paso / 2)))
                   .txt("titulo", std::to_string(f.dia) + "/" + std::to_string(f.mes) + " · $" + fmt(v))
                   .fin());
  }
  // The area goes down from the last point to the base, back to the left edge, and closes.
  const double xFin = a.izq + static_cast<double>(dias.size() - 1) * paso;
  const std::string areaDeBajo = camino + " L" + json::numero(px(xFin)) + " " + json::numero(a.base()) + " L" +
                                 json::numero(a.izq) + " " + json::numero(a.base()) + " Z";
  const std::string serie = Objeto()
                                .txt("linea", camino)
                                .txt("area", areaDeBajo)
                                .raw("puntos", puntos.fin())
                                .num("arriba", a.arriba)
                                .num("abajo", a.alto - a.abajo)
                                .fin();
  return grafico(a, "Cobrado por día", lineas, barras, textos, serie);
}

}  // namespace vora::reportes
