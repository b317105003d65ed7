/*
 * Splits a time into local calendar parts, and builds day starts, month starts and the Spanish
 * formats from those parts. Times go in through local() and come back out through desdeLocal(), so
 * both directions follow the system's zone rules. Nothing is cached: each call asks the system
 * again.
 */
#include "time/calendario.h"
#include "text/texto.h"

#include <cmath>
#include <cstdio>

namespace vora::tiempo {

using texto::dos;

namespace {

constexpr const char* kCortos[] = {"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sept", "oct", "nov", "dic"};
constexpr const char* kLargos[] = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                                   "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};

}  // namespace

// The wrap takes month 0 to "dic" and 13 to "ene"; below -11 the index would turn negative.
const char* mesCorto(int mes) { return kCortos[(mes - 1 + 12) % 12]; }
const char* mesLargo(int mes) { return kLargos[(mes - 1 + 12) % 12]; }

std::tm partesLocales(std::time_t s) {
  std::tm t{};
#ifdef _WIN32
  // Windows takes the result first and the time second; the POSIX call below has them the other
  // way round.
  localtime_s(&t, &s);
#else
  localtime_r(&s, &t);
#endif
  return t;
}

std::tm partesUtc(std::time_t s) {
  std::tm t{};
#ifdef _WIN32
  gmtime_s(&t, &s);
#else
  gmtime_r(&s, &t);
#endif
  return t;
}

Fecha local(double ms) {
  // Rounded down, not towards zero: -500 ms belongs to second -1, the last one of 1969, and a
  // plain cast would give second 0.
  const std::tm t = partesLocales(static_cast<std::time_t>(std::floor(ms / 1000)));
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

double desdeLocal(int anio, int mes, int dia, int hora, int minuto, int segundo) {
  std::tm t{};
  t.tm_year = anio - 1900;
  t.tm_mon = mes - 1;
  t.tm_mday = dia;
  t.tm_hour = hora;
  t.tm_min = minuto;
  t.tm_sec = segundo;
  t.tm_isdst = -1;  // let the zone's rules say
  // mktime carries out-of-range parts over; a time it cannot represent gives -1, which leaves here
  // as -1000.
  return static_cast<double>(std::mktime(&t)) * 1000;
}

double inicioDia(double ms) {
  const Fecha f = local(ms);
  // Rebuilt from the date, not by taking hours away, because a day on which the clocks change does
  // not last 24 hours.
  return desdeLocal(f.anio, f.mes, f.dia);
}

double inicioMes(double ms) {
  const Fecha f = local(ms);
  return desdeLocal(f.anio, f.mes, 1);
}

bool mismoDia(double a, double b) {
  const Fecha x = local(a), y = local(b);
  return x.anio == y.anio && x.mes == y.mes && x.dia == y.dia;
}

double a18h(double ms) {
  const Fecha f = local(ms);
  return desdeLocal(f.anio, f.mes, f.dia, 18);
}

std::string fechaCorta(double ms) {
  const Fecha f = local(ms);
  return std::to_string(f.dia) + "/" + std::to_string(f.mes) + "/" + std::to_string(f.anio);
}

std::string diaMes(double ms) {
  const Fecha f = local(ms);
  return std::to_string(f.dia) + " " + mesCorto(f.mes);
}

std::string diaDeMes(double ms) {
  const Fecha f = local(ms);
  return std::to_string(f.dia) + " de " + mesLargo(f.mes);
}

std::string diaMesAnio(double ms) {
  const Fecha f = local(ms);
  return std::to_string(f.dia) + " " + mesCorto(f.mes) + " " + std::to_string(f.anio);
}

std::string dia2Mes(double ms) {
  const Fecha f = local(ms);
  return dos(f.dia) + " " + mesCorto(f.mes);
}

std::string hora(double ms) {
  const Fecha f = local(ms);
  return dos(f.hora) + ":" + dos(f.minuto);
}

std::string fechaHora(double ms) { return fechaCorta(ms) + " " + hora(ms); }

}  // namespace vora::tiempo
