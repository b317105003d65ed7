/*
 * Sorts orders, payments and expenses into calendar months and draws from them the figures of the
 * reports. ventana() builds the months, oldest first and ending with the current one; actual() and
 * csv() work on that result, and porTecnico() on one of its months, so ventana() has to run first.
 * Sales count in the month of delivery, but payments and expenses in the month of their own date,
 * which is why money in and sales of a month can differ. Nothing is stored between calls: the
 * results depend on the arguments and the catalogues.
 */
#include "reportes/reportes.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "domain/catalogos.h"
#include "domain/dinero.h"
#include "json/json.h"
#include "time/calendario.h"

namespace vora::reportes {

// Halves go up, also below zero: 2.5 gives 3 and −2.5 gives −2, where std::round would give −3.
double redondear(double v) { return std::floor(v + 0.5) + 0.0; }

std::string cifras(double v) { return std::isfinite(v) ? json::decimalPlano(v) : "0"; }

// Thousands keep their one decimal ("$32608.0k", "$2.0k" for 1960) unless the
// whole dollars are an exact multiple of 1000 ("$2k").
std::string km(double v) {
  // Rounded before choosing the form, so 999.6 becomes 1000 and is written "$1k" instead of
  // "$1000".
  const double r = redondear(v);
  if (r >= 1000) {
    if (std::fmod(r, 1000) == 0) return "$" + cifras(r / 1000) + "k";
    // Working in whole tenths of a thousand lets a carry reach the thousands: 1960 gives 20
    // tenths, that is 2 and 0, and 1250 gives 13, that is "$1.3k".
    const double decimas = redondear(r / 100);  // a half (…50) is exact in binary: it goes up
    const double enteros = std::floor(decimas / 10);
    return "$" + cifras(enteros) + "." + cifras(decimas - enteros * 10) + "k";
  }
  return "$" + cifras(r);
}

// There is no percentage from zero, nor with a value that is not finite. Dividing by the absolute
// value keeps the sign in step with the direction when the earlier figure is negative: from −100
// to 50 is +150%.
std::optional<Cambio> cambio(double a, double b) {
  if (b == 0 || !std::isfinite(a) || !std::isfinite(b)) return std::nullopt;
  const double c = redondear((a - b) / std::fabs(b) * 100);
  return Cambio{(c >= 0 ? "+" : "") + cifras(c) + "%", a >= b};
}

std::vector<Mes> ventana(const Ordenes& ordenes, const Gastos& gastos, double ahora, int R) {
  const auto hoy = tiempo::local(ahora);
  std::vector<Mes> meses(static_cast<size_t>(R));
  for (int i = 0; i < R; ++i) {
    // Months before January borrow from the year: in February with R = 6, the first one is 2 − 5 =
    // −3, which becomes month 9 of the year before.
    int mes = hoy.mes - (R - 1 - i), anio = hoy.anio;
    while (mes < 1) {
      mes += 12;
      --anio;
    }
    Mes& m = meses[static_cast<size_t>(i)];
    m.label = std::string(MESES3[mes - 1]);
    m.inicio = tiempo::desdeLocal(anio, mes, 1);
    m.fin = mes == 12 ? tiempo::desdeLocal(anio + 1, 1, 1) : tiempo::desdeLocal(anio, mes + 1, 1);
  }
  const double desde = meses.front().inicio, hasta = meses.back().fin;
  // Months are half-open, so a moment at exactly midnight on the 1st belongs to the new month
  // alone. The first test is written in the negative so that a NaN date is turned away too.
  auto cual = [&](double t) -> Mes* {
    if (!(t >= desde && t < hasta)) return nullptr;
    for (auto& m : meses)
      if (t >= m.inicio && t < m.fin) return &m;
    return nullptr;
  };
  for (const auto& o : ordenes) {
    if (o.estado.value_or("") == "entregado") {
      const double cuando = momentoDeEntrega(o);
      if (Mes* m = cual(cuando)) {
        // Summed apart and added at the end, as the figure is defined: (10+10)+(18.9+30.8)
        // is 69.7, where order by order it would be 69.69999999999999.
        m->mo += moTotal(o);
        m->rep += repTotal(o);
        m->costo += repCosto(o);
        m->count++;
      }
    }
    // Payments count whatever the order's state, so a deposit on an order still in the workshop is
    // already money in. One without a date or with an amount that is not finite is left out.
    for (const auto& a : abonosDe(o)) {
      const double monto = a.monto.value_or(0);
      if (!a.ts || !std::isfinite(monto)) continue;
      if (Mes* m = cual(*a.ts)) m->entro += monto;
    }
    if (o.garantiaDe)
      if (Mes* m = cual(o.ts.value_or(0))) m->garantias++;
  }
  for (const auto& g : gastos) {
    const double monto = montoDe(g);
    if (!std::isfinite(monto)) continue;
    if (Mes* m = cual(g.ts.value_or(0))) m->salio += monto;
  }
  // These need the finished sums, so they wait until both orders and expenses have been gone
  // through.
  for (auto& m : meses) {
    m.ventas = m.mo + m.rep;
    m.neta = m.ventas - m.costo - m.salio;
  }
  return meses;
}

Actual actual(const Ordenes& ordenes, const std::vector<Mes>& meses, double ahora) {
  Actual r;
  const Mes& c = meses.back();
  r.ticket = c.count > 0 ? c.ventas / c.count : 0;
  r.margen = c.ventas > 0 ? redondear(c.neta / c.ventas * 100) : 0;
  r.gastosVsVentas = c.ventas > 0 ? redondear(c.salio / c.ventas * 100) : 0;
  // Counts back from the current month and stops at the first one without profit: nets of 50, −10,
  // 20 and 30 give 2.
  for (auto it = meses.rbegin(); it != meses.rend() && it->neta > 0; ++it) ++r.mesesPositivos;
  double salio = 0;
  for (const auto& m : meses) salio += m.salio;
  // Three months of the window's average spending: 600 spent over 6 months gives 300.
  r.reserva = redondear(salio / static_cast<double>(meses.size()) * 3);

  std::vector<double> porClave(PAY.size(), 0);
  std::vector<std::pair<std::string, double>> top;
  // Maps a name to its place in `top`, so repeated parts add up in one entry while `top` keeps the
  // order of first appearance.
  std::map<std::string, size_t> dondeTop;
  double manoDeObra = 0;
  const double hoy = tiempo::inicioDia(ahora);
  r.diario.resize(14);
  // Fourteen days ending today: k = 13 is today and k = 0 is 13 days back. Each starts at a
  // multiple of 24 hours before today's start.
  for (int k = 0; k < 14; ++k) r.diario[static_cast<size_t>(k)] = {hoy - (13 - k) * 86400000.0, 0};
  for (const auto& o : ordenes) {
    // Added before any filter, so the amount owed covers orders of every state and date.
    r.porCobrar += saldo(o);
    for (const auto& a : abonosDe(o)) {
      const double monto = a.monto.value_or(0);
      if (!a.ts || !std::isfinite(monto)) continue;
      if (*a.ts >= c.inicio && *a.ts < c.fin) {
        r.cobradoMes += monto;
        for (size_t k = 0; k < PAY.size(); ++k)
          if (a.metodo && *a.metodo == PAY[k].key) porClave[k] += monto;
      }
      for (auto& [inicio, suma] : r.diario)
        if (*a.ts >= inicio && *a.ts < inicio + 86400000.0) suma += monto;
    }
    if (o.estado.value_or("") != "entregado") continue;
    const double cuando = momentoDeEntrega(o);
    if (!(cuando >= c.inicio && cuando < c.fin)) continue;
    for (const auto& l : repDe(o)) {
      const std::string nombre = l.name && !l.name->empty() ? *l.name : "Repuesto";
      auto [it, nuevo] = dondeTop.try_emplace(nombre, top.size());
      if (nuevo) top.emplace_back(nombre, 0);
      top[it->second].second += l.precio.value_or(0) * cantidadDe(l);
    }
    manoDeObra += moTotal(o);
  }
  // All labour competes as a single entry with the parts, so it must be added before sorting and
  // cutting to five.
  if (manoDeObra > 0) top.emplace_back("Mano de obra (servicios)", manoDeObra);
  std::stable_sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (top.size() > 5) top.resize(5);
  r.top = std::move(top);
  // Methods that add up to zero are dropped, and the stable sort leaves ties in PAY's order.
  for (size_t k = 0; k < PAY.size(); ++k)
    if (porClave[k] != 0) r.porMetodo.emplace_back(PAY[k].key, porClave[k]);
  std::stable_sort(r.porMetodo.begin(), r.porMetodo.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return r;
}

std::string nombreCsv(int R) { return "VORA-taller-reportes-" + std::to_string(R) + "meses.csv"; }

// Amounts are written as plain decimals, without symbols, so a spreadsheet can read them as
// numbers. The last row has no line break after it.
std::string csv(const std::vector<Mes>& meses) {
  std::string o = "Mes,Ventas USD,Costo repuestos USD,Gastos USD,Ganancia neta USD,Entro (cobrado) USD";
  for (const auto& m : meses)
    o += "\n" + m.label + "," + json::decimalPlano(m.ventas) + "," + json::decimalPlano(m.costo) + "," +
         json::decimalPlano(m.salio) + "," + json::decimalPlano(m.neta) + "," + json::decimalPlano(m.entro);
  return o;
}

std::vector<std::pair<std::string, int>> porTecnico(const Ordenes& ordenes, const Mes& mes) {
  std::map<std::string, int> cuenta;
  for (const auto& o : ordenes) {
    if (o.estado.value_or("") != "entregado" || o.tecnico.value_or("").empty()) continue;
    const double cuando = momentoDeEntrega(o);
    if (cuando >= mes.inicio && cuando < mes.fin) cuenta[*o.tecnico]++;
  }
  // The map hands the names over in alphabetical order and the stable sort keeps it among equals:
  // A 3, B 5 and C 3 come out as B, A, C.
  std::vector<std::pair<std::string, int>> r(cuenta.begin(), cuenta.end());
  std::stable_sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return r;
}

}  // namespace vora::reportes
