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

std::string claveEnInicio(const Orden& o) {
  std::string k = o.estado.value_or("");
  const auto poner = [&k](double v) { k.append(reinterpret_cast<const char*>(&v), sizeof v); };
  poner(promesaDe(o).value_or(-1));
  poner(saldo(o));
  for (const auto& a : abonosDe(o)) {
    poner(a.ts.value_or(-1));
    poner(a.monto.value_or(0));
  }
  // The rows name the order, its customer and device, and what it owes.
  k += '\x01' + o.nro.value_or("") + '\x01' + clienteDe(o).nombre.value_or("") + '\x01' + clienteDe(o).tel.value_or("");
  const Equipo& e = equipoDe(o);
  k += '\x01' + e.tipo.value_or("") + '\x01' + e.marca.value_or("") + '\x01' + e.modelo.value_or("");
  poner(o.id.value_or(0));
  return k;
}

const Inicio& InicioGuardado::de(const Ordenes& ordenes, uint64_t version, double ahora) {
  if (hecho_ && version == version_ && ahora >= desde_ && ahora < hasta_) return inicio_;
  inicio_ = inicio(ordenes, ahora);
  hecho_ = true;
  version_ = version;
  desde_ = tiempo::inicioDia(ahora);
  // Until midnight ("today" and "by the end of tomorrow" move then), or until the
  // first promise still to come is due (exactly then it is neither overdue nor
  // upcoming: both lists change at it, and again just past it).
  hasta_ = tiempo::inicioDia(desde_ + 36 * 3600000.0);
  // A clock set back is a moment like any other: from just past the last promise
  // already passed.
  for (const auto& o : ordenes) {
    const auto p = promesaDe(o);
    if (!p || o.estado.value_or("") == "entregado") continue;
    if (*p >= ahora)
      hasta_ = std::min(hasta_, *p);
    else
      desde_ = std::max(desde_, std::nextafter(*p, ahora));
  }
  if (hasta_ <= ahora) hasta_ = std::nextafter(ahora, hasta_ + 1);  // a promise due this very moment
  return inicio_;
}

}  // namespace vora::caja
