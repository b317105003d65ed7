/*
 * Sums a period's payments and expenses per payment method, compares the drawer's expected cash
 * with what was counted, and converts the result to and from its stored JSON members. Dollars and
 * bolivars stay in separate columns from the sum to the stored record. A side that was not counted
 * stays an empty optional throughout, which keeps it apart from a count of zero.
 */
#include "caja/arqueo.h"

#include <cmath>

#include "domain/catalogos.h"
#include "domain/dinero.h"

namespace vora::caja {

namespace {

constexpr std::string_view kEfectivo = "efectivo";

// Null when cash had no movement, because arqueo() drops such methods; the callers then expect 0.
// The pointer is into a.metodos and lasts no longer than that list.
const MetodoArqueo* efectivo(const Arqueo& a) {
  for (const auto& m : a.metodos)
    if (m.clave == kEfectivo) return &m;
  return nullptr;
}

double numero(const rapidjson::Value& o, const char* k) {
  const auto it = o.FindMember(k);
  return it != o.MemberEnd() && it->value.IsNumber() && enLimite(it->value.GetDouble()) ? it->value.GetDouble() : 0.0;
}

// Unlike numero(), keeps "absent" apart from 0: a drawer counted as empty is still a count.
std::optional<double> numeroSiHay(const rapidjson::Value& o, const char* k) {
  const auto it = o.FindMember(k);
  if (it == o.MemberEnd() || !it->value.IsNumber() || !enLimite(it->value.GetDouble())) return std::nullopt;
  return it->value.GetDouble();
}

}  // namespace

double Arqueo::efectivoUsd() const {
  const MetodoArqueo* e = efectivo(*this);
  return e ? e->quedaUsd() : 0;
}

// Expenses are kept in dollars, so they lower only the dollar side and the bolivars stay gross.
double Arqueo::efectivoBs() const {
  const MetodoArqueo* e = efectivo(*this);
  return e ? e->bs : 0;
}

Arqueo arqueo(const Ordenes& ordenes, const Gastos& gastos, double desde, double tasa, double hasta) {
  // One slot per catalogue entry at the same index, which gives the result its catalogue order.
  std::vector<MetodoArqueo> porClave(PAY.size());
  for (size_t k = 0; k < PAY.size(); ++k) porClave[k].clave = PAY[k].key;
  auto indice = [](const std::optional<std::string>& clave) -> std::optional<size_t> {
    for (size_t k = 0; k < PAY.size(); ++k)
      if (clave && *clave == PAY[k].key) return k;
    return std::nullopt;
  };
  for (const auto& o : ordenes)
    for (const auto& a : abonosDe(o)) {
      const double monto = a.monto.value_or(0);
      const auto k = indice(a.metodo);
      // The range test is written as a negation so that a NaN date fails it too; a payment dated
      // exactly `hasta` belongs to the next period.
      if (!a.ts || !(*a.ts >= desde && *a.ts < hasta) || !std::isfinite(monto) || !k) continue;
      // A payment goes into one column only: 10.81 flagged curBs at a rate of 92.47 adds about
      // 999.60 to bs and nothing to usd.
      if (a.curBs.value_or(false)) {
        // At its own rate, as the order's payment list shows it.
        const double bs = bsDeAbono(a, tasa);
        if (std::isfinite(bs)) porClave[*k].bs += bs;
      } else {
        porClave[*k].usd += monto;
      }
    }
  for (const auto& g : gastos) {
    const double monto = montoDe(g);
    const auto k = indice(g.method);
    const double cuando = g.ts.value_or(0);
    // An expense without a date counts as moment 0, so it falls outside any period that starts
    // later.
    if (k && !g.fijoId && cuando >= desde && cuando < hasta && std::isfinite(monto)) porClave[*k].gastos += monto;
  }
  Arqueo r;
  for (auto& m : porClave)
    if (m.usd != 0 || m.bs != 0 || m.gastos != 0) r.metodos.push_back(std::move(m));
  return r;
}

std::optional<double> leerContado(std::string_view texto) {
  bool cifra = false;
  for (char c : texto) cifra = cifra || (c >= '0' && c <= '9');
  if (!cifra) return std::nullopt;
  return leerMonto(texto);
}

int signoDiferencia(double contado, double esperado) {
  const double d = redondearComoFmt(contado - esperado);
  return d < 0 ? -1 : d > 0 ? 1 : 0;
}

std::string diferencia(double contado, double esperado, std::string_view moneda) {
  const int s = signoDiferencia(contado, esperado);
  if (s == 0) return "cuadra ✓";
  const std::string cifra = fmt(std::fabs(contado - esperado));
  return std::string(s < 0 ? "faltan " : "sobran ") + (moneda == "Bs" ? "Bs " + cifra : "$" + cifra);
}

// Each member brings its own leading comma, so the text must be placed after an existing member of
// an open object.
std::string arqueoAJson(const Arqueo& a) {
  std::string o;
  if (!a.metodos.empty()) {
    o += ",\"arqueo\":[";
    for (size_t i = 0; i < a.metodos.size(); ++i) {
      const auto& m = a.metodos[i];
      o += std::string(i ? "," : "") + "{\"metodo\":" + json::texto(m.clave) + ",\"usd\":" + json::numero(m.usd) +
           ",\"bs\":" + json::numero(m.bs) + ",\"gastos\":" + json::numero(m.gastos) + "}";
    }
    o += "]";
  }
  if (a.contado.usd) o += ",\"contadoUsd\":" + json::numero(*a.contado.usd);
  if (a.contado.bs) o += ",\"contadoBs\":" + json::numero(*a.contado.bs);
  return o;
}

Arqueo arqueoDeJson(const rapidjson::Value& c) {
  Arqueo a;
  if (!c.IsObject()) return a;
  const auto it = c.FindMember("arqueo");
  if (it != c.MemberEnd() && it->value.IsArray())
    for (const auto& m : it->value.GetArray()) {
      if (!m.IsObject() || !m.HasMember("metodo") || !m["metodo"].IsString()) continue;
      // The values follow the field order of MetodoArqueo; reordering that struct would swap
      // amounts silently.
      a.metodos.push_back({m["metodo"].GetString(), numero(m, "usd"), numero(m, "bs"), numero(m, "gastos")});
    }
  a.contado.usd = numeroSiHay(c, "contadoUsd");
  a.contado.bs = numeroSiHay(c, "contadoBs");
  return a;
}

}  // namespace vora::caja
