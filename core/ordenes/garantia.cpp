#include "ordenes/garantia.h"

#include <algorithm>
#include <cmath>

#include "time/calendario.h"

namespace vora::ordenes {

std::optional<double> finDeGarantia(double entrega, double garantiaDias) {
  if (!(garantiaDias >= 1) || !std::isfinite(garantiaDias) || !(entrega > 0)) return std::nullopt;
  const auto f = tiempo::local(entrega);
  const int dias = static_cast<int>(std::min(std::floor(garantiaDias), 36500.0));  // a hundred years at most
  // By the calendar, at noon: a day is a day whatever the clock's changes.
  return tiempo::inicioDia(tiempo::desdeLocal(f.anio, f.mes, f.dia + dias, 12));
}

std::optional<std::string> lineaGarantia(const Orden& o, double garantiaDias, double ahora) {
  if (o.estado.value_or("") != "entregado" || !o.entregadoTs) return std::nullopt;
  const auto fin = finDeGarantia(*o.entregadoTs, garantiaDias);
  if (!fin) return std::nullopt;
  const std::string dia = tiempo::fechaCorta(*fin);
  return tiempo::inicioDia(ahora) > *fin ? "Garantía vencida el " + dia : "En garantía hasta " + dia;
}

}  // namespace vora::ordenes
