// The balance's calls ("balance/"): a day's or a month's figures, the count of the
// drawer and the daily closing. Periods are local time from the page's clock.

#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/args.h"
#include "app/registro.h"
#include "caja/arqueo.h"
#include "caja/balance.h"
#include "caja/gastos.h"
#include "caja/inicio.h"
#include "documentos/recibos.h"
#include "domain/catalogos.h"
#include "domain/dinero.h"
#include "json/objeto.h"
#include "store/claves.h"
#include "text/texto.h"
#include "time/calendario.h"
#include "caja/handlers.h"

namespace vora {

namespace {

using json::Lista;
using json::Objeto;

double inicioDe(App& app, std::string_view periodo) {
  const double ahora = app.ahora();
  return periodo == "hoy" ? tiempo::inicioDia(ahora) : tiempo::inicioMes(ahora);
}

// The period the screen shows, from the first moment it sends ("desde").
double mostrado(App& app, const rapidjson::Value& a, std::string_view periodo) {
  std::optional<double> pedido;
  if (a.IsObject() && a.HasMember("desde") && a["desde"].IsNumber()) pedido = a["desde"].GetDouble();
  return caja::inicioMostrado(app.ahora(), periodo, pedido);
}

std::string resumen(const caja::Figuras& f, std::string_view periodo) {
  Lista metodos;
  for (const auto& [nombre, monto] : f.porMetodo) metodos.raw(Objeto().txt("name", nombre).num("monto", monto).fin());
  return Objeto()
      .txt("periodo", periodo == "hoy" ? "Hoy" : "Este mes")
      .num("entregas", f.entregas)
      .num("totMO", f.totMO)
      .num("totRep", f.totRep)
      .num("costoRep", f.costoRep)
      .num("gastos", f.gastos)
      .num("neta", f.neta)
      .raw("porMetodo", metodos.fin())
      .num("cobrado", f.cobrado)
      .fin();
}

// The period's name with its date ("Hoy, 16/12/2026", "Diciembre 2026"), and a key
// that changes when the period does: the screen follows the clock past midnight.
std::string fechaDelPeriodo(double desde, std::string_view periodo, bool actual) {
  if (periodo == "hoy") return (actual ? "Hoy, " : "Día ") + tiempo::fechaCorta(desde);
  const tiempo::Fecha d = tiempo::local(desde);
  std::string mes = tiempo::mesLargo(d.mes);
  mes[0] = static_cast<char>(mes[0] - 'a' + 'A');
  return mes + " " + std::to_string(d.anio);
}

std::string vistaBalance(App& app, const rapidjson::Value& a, std::string_view periodo) {
  const double desde = mostrado(app, a, periodo);
  const auto f =
      caja::figuras(app.ordenes.valor(), app.gastos.valor(), desde, caja::finDelPeriodo(desde, periodo, app.ahora()));
  Lista metodos;
  for (const auto& [nombre, monto] : f.porMetodo)
    metodos.raw(Objeto().txt("name", nombre).txt("monto", "$" + fmt(monto)).fin());
  const std::string pctRep = json::numero(f.pctRep), pctMO = json::numero(f.pctMO);
  return Objeto()
      .txt("titulo", "Trabajo entregado (" + std::to_string(f.entregas) + (f.entregas == 1 ? " orden)" : " órdenes)"))
      .txt("mo", "$" + fmt(f.totMO))
      .txt("rep", "$" + fmt(f.totRep))
      .txt("costoRep", "− $" + fmt(f.costoRep))
      .txt("gananciaRep", "$" + fmt(f.totRep - f.costoRep))
      .txt("gastos", "− $" + fmt(f.gastos))
      .txt("neta", "$" + fmt(f.neta))
      .si("netaNegativa", redondearComoFmt(f.neta) < 0)
      .num("pctMO", f.pctMO)
      .num("pctRep", f.pctRep)
      .txt("leyendaMO", "🔧 Mano de obra " + pctMO + "%")
      .txt("leyendaRep", "⚙️ Repuestos " + pctRep + "%")
      .txt("cobrado", "$" + fmt(f.cobrado) + " · Bs " + fmt(f.cobrado * app.bcv()))
      .raw("porMetodo", metodos.fin())
      .txt("pendiente", "$" + fmt(f.pendiente))
      .num("enCurso", f.enCurso)
      .raw("resumen", resumen(f, periodo))
      .txt("fecha", fechaDelPeriodo(desde, periodo, desde == inicioDe(app, periodo)))
      .num("desde", desde)
      .si("cerrado", periodo == "hoy" && caja::hayCierreDelDia(app.store().raw(claves::kCierres), desde))
      .txt("movido", periodo == "hoy"
                         ? "Ya es otro día: la pantalla pasó al " + tiempo::fechaCorta(desde) +
                               ". Lo hecho antes de la medianoche quedó en su día."
                         : "Ya es otro mes: la pantalla pasó a " + fechaDelPeriodo(desde, periodo, true) + ".")
      .txt("cierreHecho", desde == inicioDe(app, periodo)
                              ? "✓ Cierre de hoy generado — actualizar"
                              : "✓ Cierre del " + tiempo::fechaCorta(desde) + " generado — actualizar")
      .fin();
}

// The count of the day shown, with the drawer as the owner typed it.
caja::Arqueo arqueoDeHoy(App& app, const rapidjson::Value& a) {
  const double desde = mostrado(app, a, "hoy");
  auto q = caja::arqueo(app.ordenes.valor(), app.gastos.valor(), desde, app.bcv(),
                        caja::finDelPeriodo(desde, "hoy", app.ahora()));
  q.contado = {caja::leerContado(args::texto(a, "contadoUsd")), caja::leerContado(args::texto(a, "contadoBs"))};
  return q;
}

std::string montos(double usd, double bs) {
  std::string t = usd != 0 || bs == 0 ? "$" + fmt(usd) : "";
  if (bs != 0) t += (t.empty() ? "" : " · ") + std::string("Bs ") + fmt(bs);
  return t;
}

std::string vistaArqueo(App& app, const rapidjson::Value& a) {
  const auto q = arqueoDeHoy(app, a);
  Lista metodos;
  for (const auto& m : q.metodos) {
    const MetodoPago* p = pagoDe(m.clave);
    metodos.raw(Objeto()
                    .txt("name", p ? std::string(p->name) : m.clave)
                    .txt("recibido", montos(m.usd, m.bs))
                    .txtONulo("gastos", m.gastos != 0 ? "− $" + fmt(m.gastos) : "")
                    .fin());
  }
  auto dif = [](const std::optional<double>& contado, double esperado, std::string_view moneda) {
    if (!contado) return std::string("null");
    return Objeto()
        .txt("texto", caja::diferencia(*contado, esperado, moneda))
        .num("signo", caja::signoDiferencia(*contado, esperado))
        .fin();
  };
  return Objeto()
      .raw("metodos", metodos.fin())
      .txt("esperado", montos(q.efectivoUsd(), q.efectivoBs()))
      .raw("difUsd", dif(q.contado.usd, q.efectivoUsd(), "$"))
      .raw("difBs", dif(q.contado.bs, q.efectivoBs(), "Bs"))
      .fin();
}

// ---- home -------------------------------------------------------------------

}  // namespace

void registrarBalance(Registro& r) {
  // Whether the closing of the day shown is stored.
  r.agregar("caja/balance/abrir", [](const rapidjson::Value& a, App& app) {
    return Resultado::valor(
        caja::hayCierreDelDia(app.store().raw(claves::kCierres), mostrado(app, a, "hoy")) ? "true" : "false");
  });
  // The closings kept (up to 120), newest first, each to be printed again as it was.
  r.agregar("caja/balance/cierres", [](const rapidjson::Value&, App& app) {
    Lista filas;
    const auto cierres = caja::cierresGuardados(app.store().raw(claves::kCierres));
    for (size_t i = 0; i < cierres.size(); ++i) {
      const auto& c = cierres[i];
      filas.raw(Objeto()
                    .num("i", static_cast<double>(i))
                    .txt("fecha", tiempo::fechaCorta(c.ts))
                    .txt("linea", json::numero(c.entregas) + " entregadas · neta $" + fmt(c.neta) + " · cobrado $" +
                                      fmt(c.cobrado))
                    .si("negativa", redondearComoFmt(c.neta) < 0)
                    .fin());
    }
    return Resultado::valor(filas.fin());
  });
  // The first moment of the period as of now: the screen compares it with what it shows.
  r.agregar("caja/balance/desde", [](const rapidjson::Value& a, App& app) {
    return Resultado::valor(json::numero(inicioDe(app, args::texto(a, "periodo"))));
  });
  r.agregar("caja/balance/vista", [](const rapidjson::Value& a, App& app) {
    return Resultado::valor(vistaBalance(app, a, args::texto(a, "periodo")));
  });
  // Today's cash count as the owner types the drawer in.
  r.agregar("caja/balance/arqueo",
            [](const rapidjson::Value& a, App& app) { return Resultado::valor(vistaArqueo(app, a)); });
  // The drawer as counted in the kept closing of the day shown, as text for the fields
  // ("" when not counted).
  r.agregar("caja/balance/contado", [](const rapidjson::Value& a, App& app) {
    const auto c = caja::cierreDelDia(app.store().raw(claves::kCierres), mostrado(app, a, "hoy"));
    auto texto = [](const std::optional<double>& v) { return v ? json::numero(*v) : std::string(); };
    return Resultado::valor(Objeto()
                                .txt("usd", c ? texto(c->arqueo.contado.usd) : "")
                                .txt("bs", c ? texto(c->arqueo.contado.bs) : "")
                                .fin());
  });
  // The closing of the day shown, written straight to the store (no backup is
  // scheduled by it). Past midnight it is still that day's, kept under its last moment.
  r.agregar("caja/balance/cierre", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const double ahora = app.ahora();
    const double desde = mostrado(app, a, "hoy"), hasta = caja::finDelPeriodo(desde, "hoy", ahora);
    const auto hoy = caja::figuras(app.ordenes.valor(), app.gastos.valor(), desde, hasta);
    const auto refs = documentos::referenciasDePagos(app.ordenes.valor(), desde, hasta);
    if (auto lista = caja::conCierreDelDia(app.store().raw(claves::kCierres), hoy, arqueoDeHoy(app, a),
                                           caja::momentoDelCierre(desde, ahora), refs))
      app.store().rawSet(claves::kCierres, *lista);
    return Resultado::valor("null");
  });
}

}  // namespace vora
