#pragma once
// The geometry of the three report charts, as JSON the page draws as SVG: the
// view box, grid lines with their labels, bars, texts and paths.

#include <string>
#include <vector>

#include "reportes/reportes.h"

namespace vora::reportes {

// Money in and out per month (grouped bars).
std::string graficoFlujo(const std::vector<Mes>& meses);
// Net profit per month (bars up or down from zero).
std::string graficoNeta(const std::vector<Mes>& meses);
// Money in per day over 14 days (line and area).
std::string graficoDiario(const std::vector<std::pair<double, double>>& dias);

}  // namespace vora::reportes
