/*
 * Each function divides by a percentage or by sales, so it returns nothing when that divisor is
 * not above 0, and the negated test also catches NaN.
 */
#include "reportes/metas.h"

namespace vora::reportes {

std::optional<double> fzMargenReal(double ventas, double costo) {
  if (!(ventas > 0)) return std::nullopt;
  return (ventas - costo) / ventas * 100;
}

std::optional<double> fzPuntoEquilibrio(double fijos, double m) {
  if (!(m > 0)) return std::nullopt;
  return fijos / (m / 100);
}

std::optional<double> fzVentasParaGanancia(double fijos, double ganancia, double m) {
  if (!(m > 0)) return std::nullopt;
  return (fijos + ganancia) / (m / 100);
}

}  // namespace vora::reportes
