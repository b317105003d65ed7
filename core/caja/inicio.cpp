/*
 * Walks the orders once to add up the figures and fill the lists, then sorts the upcoming
 * deliveries; the lists hold pointers into `ordenes`, so the result is usable only while that list
 * stays unchanged.
 */
#include "caja/inicio.h"

#include <algorithm>
#include <cmath>

#include "domain/dinero.h"
#include "time/calendario.h"

namespace vora::caja {

Inicio inicio(const Ordenes& ordenes, double ahora) {
  Inicio r;
  const double hoy = tiempo::inicioDia(ahora);
  const double finDeManana = hoy + 2 * 86400000.0;
  for (const auto& o : ordenes) {
    const std::string& estado = o.estado ? *o.estado : std::string();
    const bool entregada = estado == "entregado";
    if (!entregada) ++r.activas;
    if (estado == "listo") r.listas.push_back(&o);
    r.porCobrar += saldo(o);
    for (const auto& a : abonosDe(o)) {
      const double monto = a.monto.value_or(0);
      if (a.ts && *a.ts >= hoy && std::isfinite(monto)) r.cobradoHoy += monto;
    }
    const auto p = promesaDe(o);
    // Skipped after the sums, so a delivered order still counts in what is owed and collected.
    if (!p || entregada) continue;
    if (*p < ahora)
      r.vencidas.push_back(&o);
    else if (*p > ahora && *p < finDeManana)
      r.proximas.push_back(&o);
  }
  std::stable_sort(r.proximas.begin(), r.proximas.end(),
                   [](const Orden* a, const Orden* b) { return *promesaDe(*a) < *promesaDe(*b); });
  return r;
}

}  // namespace vora::caja
