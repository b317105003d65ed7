#pragma once
// The cash count of a day: what came in by each payment method in the money it came
// in (dollars, and bolivars at each payment's own rate, so a Pago Móvil matches the
// bank), what was paid out of each method, and the drawer counted against it.

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/registros.h"
#include "json/json.h"

namespace vora::caja {

struct MetodoArqueo {
  std::string clave;  // a key of the payment catalogue
  double usd = 0;     // taken in dollars
  double bs = 0;      // taken in bolivars: Σ monto × that payment's rate
  double gastos = 0;  // expenses paid with it, dollars
  double quedaUsd() const { return usd - gastos; }
};

// The drawer as the owner counted it; a side not counted stays empty.
struct Contado {
  std::optional<double> usd, bs;
};

struct Arqueo {
  std::vector<MetodoArqueo> metodos;  // catalogue order; methods with nothing left out
  Contado contado;
  // The cash the drawer should hold from the period's own movements.
  double efectivoUsd() const;
  double efectivoBs() const;
};

// Everything dated in [desde, hasta). A payment without its rate counts at `tasa`
// (today's); methods outside the catalogue and fixed costs belong to no method.
Arqueo arqueo(const Ordenes& ordenes, const Gastos& gastos, double desde, double tasa, double hasta = HUGE_VAL);

// A counted amount as typed: blank or without a figure is "not counted".
std::optional<double> leerContado(std::string_view texto);

// Counted against expected, to the cent: "cuadra ✓", "faltan $3.00", "sobran Bs 20.00".
std::string diferencia(double contado, double esperado, std::string_view moneda);
// Whether that difference is short (-1), even (0) or over (1).
int signoDiferencia(double contado, double esperado);

// The stored form (members of the day's closing record) and back.
std::string arqueoAJson(const Arqueo& a);  // `,"arqueo":[...]` and the counts, or ""
Arqueo arqueoDeJson(const rapidjson::Value& cierre);

}  // namespace vora::caja
