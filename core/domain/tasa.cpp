/*
 * Turns calendar dates into day numbers and back, and uses them to keep the list of rates and
 * judge whether the one in use is behind. historial reads the stored text into entries, conTasa
 * writes them back with the newly set rate first, and fechaDe relies on that first place to date
 * the rate in use. linea joins that date, the verdict of atrasada and the formatted rate; today's
 * date comes from the caller.
 */
#include "domain/tasa.h"

#include <cstdio>

#include "domain/dinero.h"
#include "json/json.h"

namespace vora::tasa {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long diasDesdeCivil(int y, int m, int d) {
  // Years are counted from March, so that a leap day falls at the end: January and February belong
  // to the year before. 2027-01-03 becomes day 308, counted from 0, of year 2026, and day number
  // 20821.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilDesdeDias(long z, int& y, int& m, int& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// The day number of "2027-01-03"; nothing when the text is not such a date.
std::optional<long> diaDe(std::string_view f) {
  int y = 0, m = 0, d = 0;
  if (f.size() != 10 || f[4] != '-' || f[7] != '-') return std::nullopt;
  for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (f[i] < '0' || f[i] > '9') return std::nullopt;
  auto num = [&](size_t p, size_t n) {
    int v = 0;
    for (size_t i = p; i < p + n; ++i) v = v * 10 + (f[i] - '0');
    return v;
  };
  y = num(0, 4), m = num(5, 2), d = num(8, 2);
  if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  // Any day up to 31 passes the range check, so the date is converted and back: 2027-02-31 returns
  // as 3 March and is refused. The year needs no comparison, as December has 31 days.
  const long n = diasDesdeCivil(y, m, d);
  int y2 = 0, m2 = 0, d2 = 0;
  civilDesdeDias(n, y2, m2, d2);
  if (m2 != m || d2 != d) return std::nullopt;  // 31/2 is no date
  return n;
}

std::string isoDeDia(long n) {
  int y = 0, m = 0, d = 0;
  civilDesdeDias(n, y, m, d);
  return iso(y, m, d);
}

}  // namespace

std::string iso(int anio, int mes, int dia) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d", anio, mes, dia);
  return b;
}

std::vector<Dia> historial(const std::optional<std::string>& guardado) {
  std::vector<Dia> r;
  if (!guardado) return r;
  const auto d = json::parse(*guardado);
  if (!d || !d->IsArray()) return r;
  for (const auto& e : d->GetArray()) {
    if (!e.IsObject() || !e.HasMember("fecha") || !e["fecha"].IsString() || !e.HasMember("tasa") ||
        !e["tasa"].IsNumber())
      continue;
    const std::string fecha = e["fecha"].GetString();
    const double t = e["tasa"].GetDouble();
    if (!diaDe(fecha) || !(t > 0) || !enLimite(t)) continue;
    r.push_back({fecha, t});
  }
  return r;
}

std::string conTasa(const std::vector<Dia>& antes, std::string_view fecha, double t) {
  const auto hoy = diaDe(fecha);
  std::string o = "[{\"fecha\":" + json::texto(fecha) + ",\"tasa\":" + json::numero(t) + "}";
  for (const auto& d : antes) {
    const auto n = diaDe(d.fecha);
    // Leaves out the earlier entry for fecha, which the one above replaces, and entries past the
    // limit: exactly 400 days before stays, 401 goes. When fecha is no date, no age limit applies.
    if (!n || d.fecha == fecha || (hoy && *n < *hoy - kDiasGuardados)) continue;
    o += ",{\"fecha\":" + json::texto(d.fecha) + ",\"tasa\":" + json::numero(d.tasa) + "}";
  }
  return o + "]";
}

std::optional<std::string> fechaDe(const std::vector<Dia>& h, double enUso) {
  // Compares exact doubles, and with the first entry alone: an older day with the same rate does
  // not count.
  if (h.empty() || h.front().tasa != enUso) return std::nullopt;
  return h.front().fecha;
}

std::string ultimoDiaHabil(std::string_view hoy) {
  const auto n = diaDe(hoy);
  if (!n) return std::string(hoy);
  // 1970-01-01 was a Thursday: 0 Monday … 6 Sunday.
  const long semana = ((*n + 3) % 7 + 7) % 7;
  // 2027-01-03 is day 20821, which gives 6, a Sunday, so two days back: 2027-01-01.
  return isoDeDia(semana == 5 ? *n - 1 : semana == 6 ? *n - 2 : *n);
}

bool atrasada(const std::optional<std::string>& fecha, std::string_view hoy) {
  if (!fecha) return true;
  const auto f = diaDe(*fecha), habil = diaDe(ultimoDiaHabil(hoy));
  // A date that cannot be read on either side counts as behind; one later than hoy does not.
  return !f || !habil || *f < *habil;
}

std::string fechaCorta(std::string_view fecha) {
  const auto n = diaDe(fecha);
  if (!n) return std::string(fecha);
  int y = 0, m = 0, d = 0;
  civilDesdeDias(*n, y, m, d);
  return std::to_string(d) + "/" + std::to_string(m) + "/" + std::to_string(y);
}

Linea linea(const std::optional<std::string>& fecha, double enUso, std::string_view hoy) {
  const bool vieja = atrasada(fecha, hoy);
  std::string t = fecha ? "Tasa BCV del " + fechaCorta(*fecha) : std::string("Tasa BCV sin fecha");
  t += ": Bs " + fmt(enUso);
  if (vieja) t += " · ¿sigue vigente? Actualízala";
  return {t, vieja};
}

std::string aJson(const Linea& l) {
  return "{\"texto\":" + json::texto(l.texto) + ",\"atrasada\":" + (l.atrasada ? "true" : "false") + "}";
}

}  // namespace vora::tasa
