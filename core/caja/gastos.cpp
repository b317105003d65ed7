/*
 * Rules for expenses and fixed costs that work only on what the caller passes in: the lists, the
 * clock and the month key. They hand back positions in those lists or new records, and the caller
 * does the storing. A fixed cost and its monthly expense are tied by the pair fijoId and mesKey:
 * registroDeFijo writes it, registradoEn looks for it, and pendientes lists the costs that lack
 * it.
 */
#include "caja/gastos.h"

#include "domain/dinero.h"
#include "text/texto.h"
#include "time/calendario.h"

namespace vora::caja {

std::string mesKey(double ms) {
  const auto f = tiempo::local(ms);
  return std::to_string(f.anio) + "-" + std::to_string(f.mes);
}

double leerCosto(std::string_view t) { return leerMonto(t); }

bool puedeAgregar(std::string_view desc, std::string_view monto) { return !texto::vacio(desc) && leerCosto(monto) > 0; }

std::vector<size_t> delMes(const Gastos& gastos, double inicioMes) {
  // An expense without ts belongs to no month and is left out. There is no upper limit, so one
  // dated ahead counts too.
  std::vector<size_t> out;
  for (size_t i = 0; i < gastos.size(); ++i)
    if (gastos[i].ts && *gastos[i].ts >= inicioMes) out.push_back(i);
  return out;
}

// Both halves must match: an expense with mesKey "2026-3" leaves the same cost pending in
// "2026-4".
bool registradoEn(const GastoFijo& f, const Gastos& gastos, std::string_view mes) {
  if (!f.id) return false;
  for (const auto& g : gastos)
    if (g.fijoId && *g.fijoId == *f.id && g.mesKey && *g.mesKey == mes) return true;
  return false;
}

std::vector<size_t> pendientes(const GastosFijos& fijos, const Gastos& gastos, std::string_view mes) {
  std::vector<size_t> out;
  for (size_t i = 0; i < fijos.size(); ++i)
    if (!registradoEn(fijos[i], gastos, mes)) out.push_back(i);
  return out;
}

std::optional<Gasto> gastoPuntual(std::string_view desc, std::string_view monto, std::string_view metodo,
                                  double ahora) {
  if (!puedeAgregar(desc, monto)) return std::nullopt;
  Gasto g;
  g.id = ahora;
  g.ts = ahora;
  g.desc = std::string(texto::recortar(desc));
  g.monto = leerCosto(monto);
  g.method = std::string(metodo);
  return g;
}

std::optional<GastoFijo> gastoFijo(std::string_view desc, std::string_view monto, double ahora) {
  if (!puedeAgregar(desc, monto)) return std::nullopt;
  GastoFijo f;
  f.id = ahora;
  f.desc = std::string(texto::recortar(desc));
  f.monto = leerCosto(monto);
  return f;
}

Gasto registroDeFijo(const GastoFijo& f, double ahora, double azar, std::string_view mes) {
  Gasto g;
  // Costs registered together share ahora, so the fraction sets their ids apart, as in 1000.25 and
  // 1000.75; ts stays the plain moment.
  g.id = ahora + azar;
  g.ts = ahora;
  g.desc = f.desc;
  g.monto = f.monto;
  g.method = "fijo";
  g.fijoId = f.id;
  g.mesKey = std::string(mes);
  return g;
}

std::string preguntaBorrarGasto(const Gasto& g) {
  return "¿Borrar el gasto \"" + g.desc.value_or("") + "\" de $" + fmt(g.monto.value_or(0)) +
         "? Podrás recuperarlo hoy, debajo de la lista.";
}

void soloDeHoy(Gastos& borrados, double inicioDia) {
  // An entry without a removal moment counts as 0 and is dropped.
  std::erase_if(borrados, [&](const Gasto& g) { return g.borrado.value_or(0) < inicioDia; });
}

}  // namespace vora::caja
