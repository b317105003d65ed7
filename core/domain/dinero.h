#pragma once
// Money and order arithmetic: one place for every amount shown, so a total or a
// balance reads the same on every screen, receipt and message. Amounts are
// doubles of US dollars summed left to right; cents appear only in redondear2 and fmt.

#include <optional>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

#include "domain/limites.h"
#include "domain/registros.h"

namespace vora {

// Two decimals, "." between thousands and before the decimals: 1234.5 -> "1.234.50".
// The two-decimal value nearest to the exact double; an exact tie goes away from
// zero (0.125 -> "0.13"); 1.005 -> "1.00" because that double lies below 1.005.
std::string fmt(double n);
// The same for any value a screen may hold: absent, null, false, empty text and
// texts that are not numbers count as 0; a text holding a number counts as it.
std::string fmt(const rapidjson::Value& n);

// Number(text) as the page's JavaScript reads it: the whole text, blanks around
// it allowed, a plain decimal (blanks only: 0); nothing when it is not a number.
std::optional<double> numeroDeTexto(std::string_view t);

// How amount fields are read: the first comma becomes a period, then the longest
// leading decimal number ("12,5" -> 12.5, "7 $" -> 7, "1.234,56" -> 1.234); 0 when none,
// when it is not finite ("Infinity", "1e400") or beyond kMontoMaximo ("1e308").
double leerMonto(std::string_view texto);

// parseFloat's reading, for settings fields that take no comma: the leading decimal
// number ("12.5 $" -> 12.5, "1,5" -> 1); 0 when none, not finite or beyond kMontoMaximo.
double leerDecimal(std::string_view texto);

// What an amount field says under itself when its text will not be read as the
// owner most likely meant: thousands written with a period ("5.000" is 5, not five
// thousand) or, in a field without the comma rule, decimals written with a comma
// ("12,5" is 12). Nothing when the reading is what the text shows. `conComa`: the
// field reads by leerMonto; `moneda`: "$" or "Bs".
std::optional<std::string> avisoMonto(std::string_view texto, bool conComa, std::string_view moneda);
// parseInt's reading: a sign and the leading digits ("30 días" -> 30); 0 when none.
double leerEntero(std::string_view texto);

// parseFloat as the page's JavaScript reads: the leading decimal number, NaN when none.
double parseFloatJs(std::string_view t);

// An expense's amount as a number: its number, or the number a text holds ("2.5"
// counts as 2.5, as the page's Number() reads it); 0 when it holds none.
double montoDe(const Gasto& g);
double montoDe(const GastoFijo& f);

// A whole count with its thousands as the screens write them: "1.234", "1.500.000".
std::string miles(unsigned long long n);

// The two-decimal value fmt shows for v, as a number (36.456 -> 36.46).
double redondearComoFmt(double v);

// The whole number nearest to v × 100, halves up, over 100.
double redondear2(double v);

// Unit sale price of a part: cost plus its margin, or the default margin when it
// has none (a margin of 0 is a margin), rounded to cents.
double precioRep(double costo, std::optional<double> margen, double margenDef);

double moTotal(const Orden& o);
double repTotal(const Orden& o);
double repCosto(const Orden& o);
double ordTotal(const Orden& o);
double abonado(const Orden& o);
// What is still owed, in cents, never below 0. An order is paid when it is 0.
double saldo(const Orden& o);
// Nothing charged yet (no labour, no parts): neither owed nor "paid".
inline bool sinCargos(const Orden& o) { return ordTotal(o) <= 0; }
// Parts profit, shown on the order's detail.
double gananciaRep(const Orden& o);
// When a delivered order's money counts as earned: its delivery, or (older orders,
// which kept none) its creation.
inline double momentoDeEntrega(const Orden& o) {
  return o.entregadoTs && *o.entregadoTs != 0 ? *o.entregadoTs : o.ts.value_or(0);
}

// A dollar amount in bolivars at a rate (unrounded: fmt rounds for display).
inline double aBs(double usd, double tasa) { return usd * tasa; }
// A payment typed in bolivars, credited in dollars.
inline double deBs(double bs, double tasa) { return redondear2(bs / tasa); }
// A stored payment's bolivar figure: the bolivars received where it kept them, else its
// dollars at its own rate (or the current one).
double bsDeAbono(const Abono& a, double tasaActual);

// The number of a new order: one above the highest existing, "T-" and four digits at least.
std::string nextNro(const Ordenes& ordenes);
// The highest number of the orders ("T-0042": 42), and a number's text.
double numeroMayor(const Ordenes& ordenes);
std::string nroDe(double n);

}  // namespace vora
