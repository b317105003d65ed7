#pragma once
// Local-calendar helpers and the Spanish date formats the screens show. Times are
// milliseconds since 1970-01-01 UTC; days and months are those of the local clock
// (the page's time zone under WebAssembly).

#include <ctime>
#include <string>

namespace vora::tiempo {

struct Fecha {
  int anio, mes, dia;  // mes 1-12
  int hora, minuto, segundo;
};

// The system's own split of a second count into calendar parts, in the local zone
// and in UTC: thread-safe on every system (each offers it under its own name).
std::tm partesLocales(std::time_t s);
std::tm partesUtc(std::time_t s);

Fecha local(double ms);
// Milliseconds of a local date and time; out-of-range parts carry over (day 32 is the 1st of the next month).
double desdeLocal(int anio, int mes, int dia, int hora = 0, int minuto = 0, int segundo = 0);

double inicioDia(double ms);
double inicioMes(double ms);
bool mismoDia(double a, double b);
// 18:00 of the local day of ms: the hour a promised delivery falls due.
double a18h(double ms);

std::string fechaCorta(double ms);  // "5/3/2026"
std::string diaMes(double ms);      // "5 mar", "5 sept"
std::string diaDeMes(double ms);    // "5 de marzo"
std::string diaMesAnio(double ms);  // "5 mar 2026"
std::string dia2Mes(double ms);     // "05 mar"
std::string hora(double ms);        // "09:07"
std::string fechaHora(double ms);   // "5/3/2026 09:07"

const char* mesCorto(int mes);  // 1-12: "ene" … "dic"
const char* mesLargo(int mes);  // 1-12: "enero" … "diciembre"

}  // namespace vora::tiempo
