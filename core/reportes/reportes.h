#pragma once
// The monthly reports: the window of the last 6 or 12 months with each month's
// sales, parts cost, money in and out and net profit, and the figures of the
// current month (changes, mix by method, what earned most, health, money by day).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/registros.h"

namespace vora::reportes {

inline constexpr std::string_view MESES3[] = {"Ene", "Feb", "Mar", "Abr", "May", "Jun",
                                              "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};

struct Mes {
  std::string label;
  double inicio = 0, fin = 0;
  double ventas = 0, costo = 0, entro = 0, salio = 0, neta = 0;
  double mo = 0, rep = 0;  // the month's labour and parts, each summed on its own
  int count = 0;
  int garantias = 0;  // warranty claims opened in the month
};

// R months in time order, the current month last; one pass over orders and expenses.
std::vector<Mes> ventana(const Ordenes& ordenes, const Gastos& gastos, double ahora, int R);

// Whole number, halves up (2.5 → 3, −2.5 → −2).
double redondear(double v);
// A figure already rounded, in plain digits and never an exponent ("1e+21" is
// "1000000000000000000000"); what is not finite shows as 0.
std::string cifras(double v);
// "$1.5k", "$2k", "$350".
std::string km(double v);

struct Cambio {
  std::string texto;  // "+50%"
  bool sube = false;
};
// Nothing when the previous value is 0.
std::optional<Cambio> cambio(double actual, double anterior);

struct Actual {
  double ticket = 0, margen = 0, gastosVsVentas = 0, porCobrar = 0, reserva = 0, cobradoMes = 0;
  int mesesPositivos = 0;
  std::vector<std::pair<std::string_view, double>> porMetodo;  // PAY keys, largest first
  std::vector<std::pair<std::string, double>> top;             // at most 5
  std::vector<std::pair<double, double>> diario;               // 14 days: start, amount
};
Actual actual(const Ordenes& ordenes, const std::vector<Mes>& meses, double ahora);

// The orders each technician delivered in the month, most first (equal counts by
// name); orders that name nobody are left out.
std::vector<std::pair<std::string, int>> porTecnico(const Ordenes& ordenes, const Mes& mes);

// "VORA-taller-reportes-6meses.csv" and its text.
std::string nombreCsv(int R);
std::string csv(const std::vector<Mes>& meses);

}  // namespace vora::reportes
