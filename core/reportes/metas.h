#pragma once
// Break-even and goals: the finance functions and the section's figures.

#include <optional>

namespace vora::reportes {

// (ventas − costo) / ventas × 100, when ventas > 0.
std::optional<double> fzMargenReal(double ventas, double costo);
// fijos / (margen / 100), when margen > 0.
std::optional<double> fzPuntoEquilibrio(double fijos, double margenPct);
// (fijos + ganancia) / (margen / 100), when margen > 0.
std::optional<double> fzVentasParaGanancia(double fijos, double ganancia, double margenPct);

}  // namespace vora::reportes
