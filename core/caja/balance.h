#pragma once
// The balance of a period (today or this month): delivered work and its profit,
// money collected by method, what is still owed; and the daily closing records.

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "caja/arqueo.h"
#include "domain/registros.h"

namespace vora::caja {

struct Figuras {
  int entregas = 0;
  double totMO = 0, totRep = 0, costoRep = 0, gastos = 0, neta = 0, cobrado = 0;
  std::vector<std::pair<std::string_view, double>> porMetodo;  // method name, amount; PAY order
  double pctRep = 0, pctMO = 100;                              // whole percent, halves up
  double pendiente = 0;                                        // Σ saldo over every order
  int enCurso = 0;                                             // orders not delivered
};

// Everything dated in [desde, hasta) counts; the current period has no end.
Figuras figuras(const Ordenes& ordenes, const Gastos& gastos, double desde, double hasta = HUGE_VAL);

// The period a screen shows, "hoy" or "mes": the one whose first moment it names (a day
// or month already begun), else the current one. What the owner does on a screen left
// open past midnight (a count, a print, a closing) belongs to the day it shows.
double inicioMostrado(double ahora, std::string_view periodo, std::optional<double> pedido);
// Where that period ends: nowhere while it is the current one.
double finDelPeriodo(double desde, std::string_view periodo, double ahora);
// The moment a day's closing is kept under: now, or its day's last millisecond when
// that day is over.
double momentoDelCierre(double desde, double ahora);

// Whether the stored closings (their text, as stored) hold one of the local day of `ahora`.
bool hayCierreDelDia(const std::optional<std::string>& guardado, double ahora);
// A stored closing as it was generated; what a record lacks reads as 0.
struct CierreGuardado {
  double ts = 0, entregas = 0, totMO = 0, totRep = 0, costoRep = 0, gastos = 0, neta = 0, cobrado = 0;
  Arqueo arqueo;  // empty for records kept before the count existed
  // What its paper showed besides the figures, kept with it (records before these
  // were kept have none): money by method, and the day's payment references.
  std::vector<std::pair<std::string, double>> porMetodo;
  std::vector<std::pair<std::string, std::string>> referencias;
};
// The stored closings, newest first as stored; records without a moment are left out.
std::vector<CierreGuardado> cierresGuardados(const std::optional<std::string>& guardado);

// The stored list with today's record in front (the day's earlier one replaced, at
// most 120); nothing when the stored text is not a list. The count rides along as
// members of its own, so readers of the first record form are unaffected.
std::optional<std::string> conCierreDelDia(const std::optional<std::string>& guardado, const Figuras& hoy,
                                           const Arqueo& arqueo, double ahora,
                                           const std::vector<std::pair<std::string, std::string>>& referencias = {});
// Today's kept record, if any: the screen starts from the count it holds.
std::optional<CierreGuardado> cierreDelDia(const std::optional<std::string>& guardado, double ahora);

}  // namespace vora::caja
