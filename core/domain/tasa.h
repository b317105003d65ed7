#pragma once
// The BCV rate's days: which day each rate was set, the rates of the last 400 days,
// and whether the one in use is still the day's. The BCV publishes a rate each
// business day; over a weekend Friday's stays in force.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vora::tasa {

// Days are local calendar dates written "2027-01-03".
struct Dia {
  std::string fecha;
  double tasa = 0;
};

inline constexpr int kDiasGuardados = 400;

// The stored list, newest first; entries that are not a date and a positive rate are
// left out. Nothing stored (or not a list): empty.
std::vector<Dia> historial(const std::optional<std::string>& guardado);
// The list as stored after setting `tasa` on `fecha`: that day's earlier rate is
// replaced, and days more than 400 before it are let go.
std::string conTasa(const std::vector<Dia>& antes, std::string_view fecha, double tasa);
// The day the rate in use was set: the newest entry, when it holds that rate.
std::optional<std::string> fechaDe(const std::vector<Dia>& h, double enUso);

// "2027-01-03" of a local date.
std::string iso(int anio, int mes, int dia);
// The business day whose rate is in force on `hoy`: itself from Monday to Friday, the
// Friday before on a Saturday or a Sunday.
std::string ultimoDiaHabil(std::string_view hoy);
// A rate set on `fecha` is behind on `hoy`: set before the last business day. One
// without a day is behind too (nobody knows how old it is).
bool atrasada(const std::optional<std::string>& fecha, std::string_view hoy);
// "3/1/2027" of "2027-01-03".
std::string fechaCorta(std::string_view fecha);

// The line the screens that show the rate carry: "Tasa BCV del 3/1/2027: Bs 36.52",
// and when it is behind, what to do about it.
struct Linea {
  std::string texto;
  bool atrasada = false;
};
Linea linea(const std::optional<std::string>& fecha, double enUso, std::string_view hoy);
// {"texto", "atrasada"}, as the screens take it.
std::string aJson(const Linea& l);

}  // namespace vora::tasa
