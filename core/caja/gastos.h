#pragma once
// The expenses of the month and the fixed monthly costs: which count this month,
// which fixed costs are still to register, and the records the screen adds.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/registros.h"

namespace vora::caja {

// The month of a moment, local time: "2026-3" (no leading zero).
std::string mesKey(double ms);

// The amount fields, read as every amount field is (leerMonto: "12,50" is 12.5).
double leerCosto(std::string_view texto);
// What the add buttons require: a description that is not blank and an amount above 0.
bool puedeAgregar(std::string_view desc, std::string_view monto);

// Positions of the expenses dated this month or later (stored order: newest first).
std::vector<size_t> delMes(const Gastos& gastos, double inicioMes);
bool registradoEn(const GastoFijo& f, const Gastos& gastos, std::string_view mes);
// Positions of the fixed costs not registered this month, in list order.
std::vector<size_t> pendientes(const GastosFijos& fijos, const Gastos& gastos, std::string_view mes);

// The new records; nothing when the description or the amount does not qualify.
std::optional<Gasto> gastoPuntual(std::string_view desc, std::string_view monto, std::string_view metodo, double ahora);
std::optional<GastoFijo> gastoFijo(std::string_view desc, std::string_view monto, double ahora);

// The question before removing an expense.
std::string preguntaBorrarGasto(const Gasto& g);
// The removed list keeps only what was removed since `inicioDia`.
void soloDeHoy(Gastos& borrados, double inicioDia);
// The expense that registers a fixed cost for the month; `azar` in [0, 1).
Gasto registroDeFijo(const GastoFijo& f, double ahora, double azar, std::string_view mes);

}  // namespace vora::caja
