/*
 * Works out a period's figures from orders and expenses, fixes where a day or month starts and
 * ends, and reads and rewrites the stored list of daily closings. A screen's requested start is
 * first checked by inicioMostrado; finDelPeriodo derives the end from it, and figuras sums between
 * the two. For a closing, momentoDelCierre gives the moment under which conCierreDelDia puts the
 * new record into the list. Stored text that is not a list reads as no closings, but is never
 * replaced by a new list.
 */
#include "caja/balance.h"

#include <cmath>

#include "domain/catalogos.h"
#include "domain/dinero.h"
#include "json/json.h"
#include "store/claves.h"
#include "time/calendario.h"

namespace vora::caja {

// Three scopes meet here: delivered work counts by its delivery moment, payments and expenses by
// their own dates, and enCurso and pendiente ignore the period altogether. A payment on an
// undelivered order therefore adds to cobrado but not to totMO or totRep.
Figuras figuras(const Ordenes& ordenes, const Gastos& gastos, double desde, double hasta) {
  Figuras f;
  std::vector<double> porClave(PAY.size(), 0);
  for (const auto& o : ordenes) {
    const bool entregada = o.estado.value_or("") == "entregado";
    if (!entregada) ++f.enCurso;
    const std::optional<double> ts = o.ts;
    const double cuando = momentoDeEntrega(o);
    if (entregada && ts && *ts >= 0 && cuando >= desde && cuando < hasta) {
      ++f.entregas;
      f.totMO += moTotal(o);
      f.totRep += repTotal(o);
      f.costoRep += repCosto(o);
    }
    for (const auto& a : abonosDe(o)) {
      if (!a.ts || !(*a.ts >= desde && *a.ts < hasta)) continue;
      const double monto = a.monto.value_or(0);
      if (!std::isfinite(monto)) continue;
      // Added before the method is looked up, so a payment with an unknown method is in cobrado
      // but in no porMetodo entry.
      f.cobrado += monto;
      for (size_t k = 0; k < PAY.size(); ++k)
        if (a.metodo && *a.metodo == PAY[k].key) porClave[k] += monto;
    }
    f.pendiente += saldo(o);
  }
  for (size_t k = 0; k < PAY.size(); ++k)
    if (porClave[k] != 0) f.porMetodo.emplace_back(PAY[k].name, porClave[k]);
  for (const auto& g : gastos) {
    const double monto = montoDe(g);
    const double cuando = g.ts.value_or(0);
    if (cuando >= desde && cuando < hasta && std::isfinite(monto)) f.gastos += monto;
  }
  // With labour 40, parts 30 that cost 22, and expenses 10, neta is 40 + 8 - 10 = 38; parts are 30
  // of 70 billed, shown as 43% against 57%. With nothing billed the split is 0 and 100.
  f.neta = f.totMO + (f.totRep - f.costoRep) - f.gastos;
  const double facturado = f.totMO + f.totRep;
  const double pct = facturado > 0 ? f.totRep / facturado * 100 : 0;
  f.pctRep = std::floor(pct + 0.5);
  f.pctMO = std::floor(100 - pct + 0.5);
  return f;
}

double inicioMostrado(double ahora, std::string_view periodo, std::optional<double> pedido) {
  auto inicio = [&](double t) { return periodo == "hoy" ? tiempo::inicioDia(t) : tiempo::inicioMes(t); };
  const double actual = inicio(ahora);
  // A requested start is accepted only if it is exactly the first moment of its own period and not
  // in the future. For "mes" in December, 1 November at midnight is kept, while 5 November falls
  // back to 1 December.
  if (!pedido || !std::isfinite(*pedido) || inicio(*pedido) != *pedido || *pedido > actual) return actual;
  return *pedido;
}

double finDelPeriodo(double desde, std::string_view periodo, double ahora) {
  // `desde` must be the period's first moment. 30 hours on is inside the next day even when a
  // clock change makes the day 23 or 25 hours long, and 32 days on is inside the next month
  // whatever its length; the start of that day or month is the end sought.
  const double fin =
      periodo == "hoy" ? tiempo::inicioDia(desde + 30 * 3600000.0) : tiempo::inicioMes(desde + 32 * 86400000.0);
  return ahora < fin ? HUGE_VAL : fin;
}

double momentoDelCierre(double desde, double ahora) {
  const double fin = finDelPeriodo(desde, "hoy", ahora);
  // While the day runs, fin is infinite and `ahora` is kept. Afterwards fin is the next day's
  // first moment, so one millisecond less still matches the closing's own day.
  return ahora < fin ? ahora : fin - 1;
}

namespace {

// Nothing stored yet gives an empty list, while unreadable text or another JSON type gives
// nullopt; conCierreDelDia needs that difference to start a first list without overwriting text it
// cannot read.
std::optional<rapidjson::Document> lista(const std::optional<std::string>& guardado) {
  if (!guardado) {
    rapidjson::Document d;
    d.SetArray();
    return d;
  }
  auto d = json::parse(*guardado);
  if (!d || !d->IsArray()) return std::nullopt;
  return d;
}

bool delDia(const rapidjson::Value& c, double ahora) {
  return c.IsObject() && c.HasMember("ts") && c["ts"].IsNumber() && tiempo::mismoDia(c["ts"].GetDouble(), ahora);
}

}  // namespace

std::vector<CierreGuardado> cierresGuardados(const std::optional<std::string>& guardado) {
  std::vector<CierreGuardado> r;
  auto d = lista(guardado);
  if (!d) return r;
  // A figure beyond the program's limit reads as none; the moment is no figure.
  auto num = [](const rapidjson::Value& c, const char* k) {
    const auto it = c.FindMember(k);
    if (it == c.MemberEnd() || !it->value.IsNumber()) return 0.0;
    const double v = it->value.GetDouble();
    return std::string_view(k) == "ts" || enLimite(v) ? v : 0.0;
  };
  for (const auto& c : d->GetArray()) {
    // Written as a negation so that a missing or non-numeric ts, read as 0, is skipped as well.
    if (!c.IsObject() || !(num(c, "ts") > 0)) continue;
    // The values are positional and must follow the field order of CierreGuardado; the two empty
    // lists are filled below.
    CierreGuardado g{num(c, "ts"),
                     num(c, "entregas"),
                     num(c, "totMO"),
                     num(c, "totRep"),
                     num(c, "costoRep"),
                     num(c, "gastos"),
                     num(c, "neta"),
                     num(c, "cobrado"),
                     arqueoDeJson(c),
                     {},
                     {}};
    if (const auto m = c.FindMember("porMetodo"); m != c.MemberEnd() && m->value.IsArray())
      for (const auto& x : m->value.GetArray())
        if (x.IsObject() && x.HasMember("name") && x["name"].IsString())
          g.porMetodo.emplace_back(x["name"].GetString(), num(x, "monto"));
    if (const auto m = c.FindMember("referencias"); m != c.MemberEnd() && m->value.IsArray())
      for (const auto& x : m->value.GetArray())
        if (x.IsArray() && x.Size() == 2 && x[0].IsString() && x[1].IsString())
          g.referencias.emplace_back(x[0].GetString(), x[1].GetString());
    r.push_back(std::move(g));
  }
  return r;
}

// Checks the raw records without building them, as only the date matters.
bool hayCierreDelDia(const std::optional<std::string>& guardado, double ahora) {
  auto d = lista(guardado);
  if (!d) return false;
  for (const auto& c : d->GetArray())
    if (delDia(c, ahora)) return true;
  return false;
}

std::optional<CierreGuardado> cierreDelDia(const std::optional<std::string>& guardado, double ahora) {
  // The loop keeps the returned vector alive, so the match can be moved out of it; with several on
  // one day the first in the list wins.
  for (auto& c : cierresGuardados(guardado))
    if (tiempo::mismoDia(c.ts, ahora)) return std::move(c);
  return std::nullopt;
}

std::optional<std::string> conCierreDelDia(const std::optional<std::string>& guardado, const Figuras& h,
                                           const Arqueo& arqueo, double ahora,
                                           const std::vector<std::pair<std::string, std::string>>& referencias) {
  auto d = lista(guardado);
  if (!d) return std::nullopt;
  // `ahora` is the moment the closing is kept under, which for a past day is not the clock's. It
  // also decides which stored records count as the same day and are replaced.
  std::string o = "[{\"ts\":" + json::numero(ahora) + ",\"entregas\":" + json::numero(h.entregas) +
                  ",\"totMO\":" + json::numero(h.totMO) + ",\"totRep\":" + json::numero(h.totRep) +
                  ",\"costoRep\":" + json::numero(h.costoRep) + ",\"gastos\":" + json::numero(h.gastos) +
                  ",\"neta\":" + json::numero(h.neta) + ",\"cobrado\":" + json::numero(h.cobrado) + arqueoAJson(arqueo);
  // What the paper shows besides the figures, so that a reprint is the same paper
  // (written only when there is some, as the count is).
  if (!h.porMetodo.empty()) {
    o += ",\"porMetodo\":[";
    for (size_t i = 0; i < h.porMetodo.size(); ++i)
      o += std::string(i ? "," : "") + "{\"name\":" + json::texto(h.porMetodo[i].first) +
           ",\"monto\":" + json::numero(h.porMetodo[i].second) + "}";
    o += "]";
  }
  if (!referencias.empty()) {
    o += ",\"referencias\":[";
    for (size_t i = 0; i < referencias.size(); ++i)
      o += std::string(i ? "," : "") + "[" + json::texto(referencias[i].first) + "," +
           json::texto(referencias[i].second) + "]";
    o += "]";
  }
  o += "}";
  // Starts at 1 for the new record. With a limit of 3, two older records are copied and the third
  // stops the loop, so the end of the list is dropped; replaced records do not use up a place.
  int n = 1;
  for (const auto& c : d->GetArray()) {
    if (delDia(c, ahora)) continue;
    if (n++ >= claves::kCierresMax) break;
    // Copies the parsed record whole, so members this code does not know are kept.
    o += "," + json::escribir(c);
  }
  return o + "]";
}

}  // namespace vora::caja
