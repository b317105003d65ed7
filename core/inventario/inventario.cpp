/*
 * Turns the typed parts form into a new item, a correction or a coloured margin hint, and stock
 * figures into labels and one warning line. leerNuevo holds the rules of the form, and editar goes
 * through it, so adding and correcting refuse the same input. Nothing here keeps state: a refused
 * form comes back as nothing or false, and the caller does the storing.
 */
#include "inventario/inventario.h"

#include <algorithm>
#include <cmath>

#include "domain/dinero.h"
#include "text/texto.h"

namespace vora::inventario {

namespace {

constexpr std::string_view kRojo = "#E5484D";
// The theme's own warning and accent: the light theme darkens them to stay readable.
constexpr std::string_view kAviso = "var(--warm)";
constexpr std::string_view kAcento = "var(--accent)";

// A sign and then a point may come before the first digit, so "-.5" passes; ",5" does not, as the
// comma is not yet turned into a point.
bool empiezaConNumero(std::string_view t) {
  size_t p = texto::blanco(t, 0);
  if (p < t.size() && (t[p] == '+' || t[p] == '-')) ++p;
  if (p < t.size() && t[p] == '.') ++p;
  return p < t.size() && t[p] >= '0' && t[p] <= '9';
}

}  // namespace

std::optional<double> leerMargen(std::string_view t) {
  if (!empiezaConNumero(t)) return std::nullopt;
  // "1e400" is no margin, as "Infinity" is: the default margin applies, never 0 %.
  // The comma is the decimal point, as in every amount field ("12,5" is 12.5 %).
  std::string conPunto(t);
  if (auto coma = conPunto.find(','); coma != std::string::npos) conPunto[coma] = '.';
  const double m = parseFloatJs(conPunto);
  return std::isfinite(m) && std::fabs(m) <= kMontoMaximo ? std::optional<double>(m) : std::nullopt;
}

std::optional<Repuesto> leerNuevo(const FormRepuesto& f, double ahora) {
  const std::string nombre(texto::recortar(f.nombre));
  const double costo = leerMonto(f.costo);
  if (nombre.empty() || !(costo > 0)) return std::nullopt;
  Repuesto r;
  r.id = ahora;
  r.name = nombre;
  r.costo = costo;
  r.stock = leerEntero(f.stock);
  // Set even when the field is empty: the margin is then present but null, which prices with the
  // general one.
  r.margen = Nulable<double>(leerMargen(f.margen));
  return r;
}

Nivel nivel(double stock) {
  if (stock <= 0) return {"agotado", kRojo};
  const std::string n = json::numero(stock);
  // The limit itself counts as low: 3 gives "quedan 3", 3.5 gives "stock 3.5".
  if (stock <= STOCK_BAJO) return {"quedan " + n, kAviso};
  return {"stock " + n, kAcento};
}

std::optional<Aviso> aviso(const Repuestos& lista) {
  int agotados = 0, pocos = 0;
  for (const auto& r : lista) {
    const double s = r.stock.value_or(0);
    if (s <= 0)
      ++agotados;
    else if (s <= STOCK_BAJO)
      ++pocos;
  }
  if (agotados + pocos == 0) return std::nullopt;
  std::string t;
  if (agotados > 0) t = std::to_string(agotados) + " agotado" + (agotados == 1 ? "" : "s");
  if (agotados > 0 && pocos > 0) t += " · ";
  if (pocos > 0) t += std::to_string(pocos) + " con poco stock";
  return Aviso{t + " — conviene reponer", agotados > 0};
}

std::optional<Chip> chip(const FormRepuesto& f, double margenRep, const Finanzas& fz) {
  const double costo = leerMonto(f.costo);
  if (!(costo > 0)) return std::nullopt;
  // The percentage below is profit over the selling price, not over the cost: cost 10 and price 13
  // give 3 / 13, shown as "23%".
  const double precio = precioRep(costo, leerMargen(f.margen), margenRep);
  const auto n = fzSemaforo(precio, costo, fz.amarillo(), fz.verde());
  if (!n) return std::nullopt;
  // Halves up, as the page's rounding always did (-2.5 gives -2); never "-0".
  const double m = std::floor((precio - costo) / precio * 100 + 0.5) + 0.0;
  const std::string_view color = FZ_COLOR(*n);
  // The two alpha digits need a #rrggbb colour before them; a var(--...) would not take them.
  return Chip{json::numero(m) + "% · " + std::string(FZ_TXT(*n)), color, std::string(color) + "1f"};
}

double stockDelta(double stock, double d) { return std::max(0.0, stock + d); }

bool editar(Repuesto& r, const FormRepuesto& f) {
  auto nuevo = leerNuevo(f, r.id.value_or(0));
  if (!nuevo) return false;
  r.name = std::move(nuevo->name);
  r.costo = nuevo->costo;
  // leerNuevo fills stock in each item it returns, so the dereference holds; a typed -2 is stored
  // as 0.
  r.stock = std::max(0.0, *nuevo->stock);
  r.margen = nuevo->margen;
  return true;
}

std::optional<double> leerAjuste(std::string_view t) {
  t = texto::recortar(t);
  double signo = 1;
  if (t.starts_with("+")) {
    t.remove_prefix(1);
  } else if (t.starts_with("-")) {
    signo = -1;
    t.remove_prefix(1);
  } else if (t.starts_with("\u2212")) {  // the minus sign a paste may bring
    signo = -1;
    t.remove_prefix(3);
  }
  t = texto::recortar(t);
  // A digit must follow the sign and its blanks, so "+-5" and "-.5" are refused before leerMonto.
  if (t.empty() || t[0] < '0' || t[0] > '9') return std::nullopt;
  const double n = leerMonto(t);
  if (!(n > 0)) return std::nullopt;
  return signo * n;
}

}  // namespace vora::inventario
