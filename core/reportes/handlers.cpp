// The reports screen's calls: the report over 6 or 12 months with its charts, the
// CSV file, and the break-even and goals section with the settings it edits.

#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/args.h"
#include "app/registro.h"
#include "domain/catalogos.h"
#include "domain/dinero.h"
#include "json/objeto.h"
#include "reportes/graficos.h"
#include "reportes/metas.h"
#include "reportes/reportes.h"
#include "time/calendario.h"

namespace vora {

namespace {

using json::Lista;
using json::Objeto;
using reportes::redondear;

// Any value other than 12 becomes 6, so a request for 9 months gets 6. The rest of the screen
// relies on this: tiles() reads the last two months and would go out of range with a window of
// one.
int ventanaDe(const rapidjson::Value& a) { return args::numero(a, "meses", 6) == 12 ? 12 : 6; }

// No comparison gives null, which the page can tell apart from a change of 0%. The arrow follows
// `sube`, and the text already has its own sign: 120 against 100 gives "▲ +20%".
std::string badge(const std::optional<reportes::Cambio>& c) {
  if (!c) return "null";
  return Objeto().txt("texto", std::string(c->sube ? "▲ " : "▼ ") + c->texto).si("sube", c->sube).fin();
}

std::string mesesNum(int n) { return std::to_string(n); }

std::string tiles(App& app, const std::vector<reportes::Mes>& meses, const reportes::Actual& r) {
  // The window runs from oldest to newest, so the last month is the current one and the one before
  // it is what the badges compare with. The current month is still running, so early in it the
  // changes tend to be negative.
  const auto& c = meses.back();
  const auto& p = meses[meses.size() - 2];
  const double flujo = c.entro - c.salio, flujoAntes = p.entro - p.salio;
  Lista t;
  t.raw(Objeto()
            .txt("label", "💰 Ganancia neta (" + c.label + ")")
            .txt("valor", "$" + fmt(c.neta))
            .raw("cambio", badge(reportes::cambio(c.neta, p.neta)))
            .txt("linea", "Bs " + fmt(c.neta * app.bcv()))
            .fin());
  // The sign is written by hand before the dollar sign and the amount goes in as its absolute
  // value: 100 in and 150 out reads as minus 50 dollars. Leaving out fabs would print the sign
  // twice.
  t.raw(Objeto()
            .txt("label", "💵 Flujo de caja neto")
            .txt("valor", std::string(flujo >= 0 ? "+" : "−") + "$" + fmt(std::fabs(flujo)))
            .raw("cambio", badge(reportes::cambio(flujo, flujoAntes)))
            .txt("linea", "entró $" + fmt(c.entro) + " · salió $" + fmt(c.salio))
            .fin());
  t.raw(Objeto()
            .txt("label", "🧾 Ventas del mes")
            .txt("valor", "$" + fmt(c.ventas))
            .raw("cambio", badge(reportes::cambio(c.ventas, p.ventas)))
            .txt("linea", mesesNum(c.count) + " órdenes entregadas")
            .fin());
  // No badge here: `r` holds the average ticket of the current month alone, with no earlier one to
  // compare.
  t.raw(Objeto()
            .txt("label", "🎯 Ticket promedio")
            .txt("valor", "$" + fmt(r.ticket))
            .nulo("cambio")
            .txt("linea", "por orden entregada")
            .fin());
  return t.fin();
}

std::string destino(const reportes::Mes& c, double margen) {
  Objeto o;
  o.txt("sub", c.label + " · sobre $" + fmt(c.ventas) + " vendidos");
  // This test comes first because the percentages at the end divide by the sales; it also catches
  // a NaN.
  if (!(c.ventas > 0)) {
    return o.txt("forma", "sinVentas")
        .txt("mensaje",
             "Aún no hay ventas entregadas este mes. Cuando entregues órdenes verás aquí a dónde va cada dólar.")
        .fin();
  }
  // A loss is a loss in cents: -0.000000000000003 is no loss.
  if (redondearComoFmt(c.neta) < 0)
    return o.txt("forma", "perdida")
        .txt("mensaje", "Este mes los gastos superaron la ganancia. Revisa el flujo de caja arriba.")
        .fin();
  // Since the net is sales − cost − expenses, the three shares add up to 100: sales of 200 with
  // cost 80 and expenses 50 give 40, 25 and 35. They go unrounded for drawing, while the label
  // uses the already rounded margin.
  return o.txt("forma", "reparto")
      .num("pctCosto", c.costo / c.ventas * 100)
      .num("pctGastos", c.salio / c.ventas * 100)
      .num("pctNeta", c.neta / c.ventas * 100)
      .txt("ventas", "$" + fmt(c.ventas))
      .txt("costo", "−$" + fmt(c.costo))
      .txt("gastos", "−$" + fmt(c.salio))
      .txt("netaLabel", "Ganancia neta · margen " + reportes::cifras(margen) + "%")
      .txt("neta", "$" + fmt(c.neta))
      .fin();
}

// The margin decides everything below: the typed one if there is one, otherwise the real one of
// the window, otherwise none. From it come the break-even point and, when a goal was typed, the
// sales needed for it.
std::string metas(App& app, const std::vector<reportes::Mes>& meses, std::string_view metaTexto) {
  const Finanzas& fz = app.finanzas().valor();
  double totalFijos = 0;
  // A fixed cost with no amount, or one that is not finite, counts as 0; a single NaN would spoil
  // the total and every figure derived from it.
  for (const auto& f : app.gastosFijos().valor()) totalFijos += f.monto && std::isfinite(*f.monto) ? *f.monto : 0;
  double ventas = 0, costo = 0;
  // Sales and costs are added over the whole window before taking the margin, so busy months weigh
  // more. Months of 100 sold at cost 50 and 300 sold at cost 210 give 35%, not the 40% that
  // averaging 50% and 30% would.
  for (const auto& m : meses) {
    ventas += m.ventas;
    costo += m.costo;
  }
  const auto real = reportes::fzMargenReal(ventas, costo);
  // An override that is absent, null or empty counts as no override, so the real margin applies in
  // all three cases.
  const std::optional<std::string> manual = fz.margenManual && *fz.margenManual && !(*fz.margenManual)->empty()
                                                ? std::optional(**fz.margenManual)
                                                : std::nullopt;
  // A typed margin is used even when it reads as 0; it then falls into the "margenCero" case
  // instead of going back to the real margin.
  std::optional<double> usado = manual ? std::optional(leerMonto(*manual)) : real;
  Objeto o;
  // The field shows the override exactly as typed, or else the real margin rounded. The
  // calculations keep using the unrounded one, so redoing them by hand from the field may differ
  // slightly.
  o.txt("fijos", "Total: $" + fmt(totalFijos) + "/mes")
      .txt("campoMargen", manual ? *manual
                          : real ? reportes::cifras(redondear(*real))
                                 : "")
      .txtONulo("usarReal",
                manual ? "usar real (" + (real ? reportes::cifras(redondear(*real)) : std::string("—")) + "%)" : "");
  // The break-even point is a monthly figure, so it is compared with the current month's sales and
  // not with the window's.
  const double actual = meses.back().ventas;
  if (!usado) {
    o.txt("estado", "sinMargen")
        .txt("mensaje",
             "Aún no hay ventas suficientes para calcular tu margen real. Escribe tu margen estimado (%) "
             "arriba para ver tu punto de equilibrio.");
  } else if (!(*usado > 0)) {
    o.txt("estado", "margenCero").txt("mensaje", "El margen debe ser mayor que 0% para tener punto de equilibrio.");
  } else {
    // The optional can be read directly because the branch above has already ruled out margins
    // that are not positive. Fixed costs of 600 at 40% need sales of 1500; with 1200 sold the
    // coverage is 80 and 300 are still lacking.
    const double pe = *reportes::fzPuntoEquilibrio(totalFijos, *usado);
    const bool cubierto = actual >= pe;
    // The coverage stops at 100 so that the bar never overflows, while the text keeps the real
    // surplus. With a break-even point of 0 the division is skipped.
    o.txt("estado", "equilibrio")
        .txt("equilibrio", "$" + fmt(pe))
        .txt("equilibrioBs", " /mes · Bs " + fmt(pe * app.bcv()))
        .num("cobertura", pe > 0 ? std::min(100.0, redondear(actual / pe * 100)) : 0)
        .si("cubierto", cubierto)
        .txt("mensaje", cubierto ? "✅ Ya cubriste tu punto de equilibrio (+$" + fmt(actual - pe) + " de colchón)"
                                 : "Llevas $" + fmt(actual) + " este mes · te faltan $" + fmt(pe - actual));
  }
  const double meta = leerMonto(metaTexto);
  const double ahora = app.ahora();
  const double inicioMes = tiempo::inicioMes(ahora);
  // Counts the days of the current month. Adding 32 days to its first day always lands in the
  // following month, whose start is then taken: 1 January goes to 2 February, back to 1 February,
  // and the difference is 31. Rounding absorbs an hour gained or lost to a clock change.
  const double dias = redondear((tiempo::inicioMes(inicioMes + 32 * 86400000.0) - inicioMes) / 86400000.0);
  // The goal is a profit on top of the fixed costs: 600 fixed plus 400 wanted at 40% needs 2500 a
  // month, or about 83.33 a day in a month of 30 days. A margin that is not positive yields no
  // figure, and "meta" is then null.
  if (usado && meta > 0) {
    if (auto necesarias = reportes::fzVentasParaGanancia(totalFijos, meta, *usado))
      o.raw("meta", Objeto()
                        .txt("mensual", "$" + fmt(*necesarias))
                        .txt("diariaLabel", "Meta diaria (" + json::numero(dias) + " días)")
                        .txt("diaria", "$" + fmt(*necesarias / dias))
                        .fin());
    else
      o.nulo("meta");
  } else {
    o.nulo("meta");
  }
  // "meta" is null both without a goal and without a margin; this flag lets the page tell the
  // second case from the first.
  o.si("sinMargenParaMeta", !usado);
  const double am = fz.amarillo(), ve = fz.verde();
  return o.num("amarillo", am)
      .num("verde", ve)
      .txt("leyenda", "Bajo " + json::numero(am) + "% = 🔴 · " + json::numero(am) + "–" + json::numero(ve) +
                          "% = 🟡 · sobre " + json::numero(ve) + "% = 🟢")
      .fin();
}

std::string vista(App& app, int R, std::string_view meta) {
  const double ahora = app.ahora();
  // One window feeds the tiles, charts, goals and current-month figures, so they all describe the
  // same months and the same `ahora`.
  const auto meses = reportes::ventana(app.ordenes.valor(), app.gastos.valor(), ahora, R);
  const auto r = reportes::actual(app.ordenes.valor(), meses, ahora);
  Lista metodos, top;
  // The methods arrive sorted from largest to smallest, so the first sets the scale: 200 and 50
  // give bars of 100 and 25.
  const double mayorMetodo = r.porMetodo.empty() ? 0 : r.porMetodo.front().second;
  for (const auto& [clave, monto] : r.porMetodo) {
    // The keys in porMetodo were copied from PAY by reportes::actual, and p is used without a
    // check on that basis. The percentage is over everything collected in the month, including
    // payments whose method is not in PAY, so the shares can add up to less than 100.
    const MetodoPago* p = pagoDe(clave);
    metodos.raw(Objeto()
                    .txt("name", p->name)
                    .txt("color", p->color)
                    .num("largo", monto / mayorMetodo * 100)
                    .txt("monto", "$" + fmt(monto))
                    .txt("pct", reportes::cifras(r.cobradoMes > 0 ? redondear(monto / r.cobradoMes * 100) : 0) + "%")
                    .fin());
  }
  // Each bar is fainter than the one before it: with the limit of five, opacity goes from 1 down
  // to 0.44. A longer list would need a smaller step, as the ninth entry would fall below zero.
  for (size_t i = 0; i < r.top.size(); ++i)
    top.raw(Objeto()
                .txt("name", r.top[i].first)
                .num("largo", r.top.front().second > 0 ? r.top[i].second / r.top.front().second * 100 : 0)
                .num("opacidad", 1 - 0.14 * static_cast<double>(i))
                .txt("monto", "$" + fmt(r.top[i].second))
                .fin());
  // The devices that came back under warranty this month, beside the month's deliveries.
  const auto& c = meses.back();
  std::string garantias = "null";
  if (c.garantias > 0) {
    std::string t = "🛡️ " + std::to_string(c.garantias) +
                    (c.garantias == 1 ? " reclamo de garantía" : " reclamos de garantía") + " en " + c.label;
    // The share needs deliveries to divide by, so a month with claims and none delivered shows the
    // count alone. One claim over 8 deliveries is 12.5, shown as 13%.
    if (c.count > 0) t += " · " + reportes::cifras(redondear(c.garantias * 100.0 / c.count)) + "% de las entregas";
    garantias = json::texto(t);
  }
  std::string tecnicos = "null";
  // Null when no delivery of the month names a technician, so a shop that does not record them
  // sees no line.
  if (const auto pt = reportes::porTecnico(app.ordenes.valor(), c); !pt.empty()) {
    std::string t = "👷 Entregas por técnico en " + c.label + ":";
    for (size_t i = 0; i < pt.size(); ++i) t += (i ? " · " : " ") + pt[i].first + " " + std::to_string(pt[i].second);
    tecnicos = json::texto(t);
  }
  // The sub-objects are already JSON and go in with raw(); "garantias" and "tecnicos" hold either
  // a quoted JSON string or the word null, and so take the same route.
  return Objeto()
      .num("meses", R)
      .raw("garantias", garantias)
      .raw("tecnicos", tecnicos)
      .raw("tiles", tiles(app, meses, r))
      .raw("flujo", reportes::graficoFlujo(meses))
      .raw("neta", reportes::graficoNeta(meses))
      .raw("destino", destino(meses.back(), r.margen))
      .raw("diario", reportes::graficoDiario(r.diario))
      .raw("metodos", metodos.fin())
      .raw("top", top.fin())
      .raw("salud", Objeto()
                        .txt("margen", reportes::cifras(r.margen) + "%")
                        .si("margenPositivo", r.margen >= 0)
                        .txt("gastosVsVentas", reportes::cifras(r.gastosVsVentas) + "%")
                        .txt("porCobrar", "$" + fmt(r.porCobrar))
                        .num("mesesPositivos", r.mesesPositivos)
                        .txt("reserva", "$" + fmt(r.reserva))
                        .fin())
      .raw("metas", metas(app, meses, meta))
      .fin();
}

}  // namespace

// The view and CSV calls just read. The two marked Accion::cambia alter the settings and answer
// null, so the page has to ask for the view again to see their effect.
void registrarReportes(Registro& r) {
  // Opening the screen binds the finance settings and the fixed costs anew.
  r.agregar("reportes/abrir", [](const rapidjson::Value&, App& app) {
    app.finanzas(true);
    app.gastosFijos(true);
    return Resultado::valor("null");
  });
  r.agregar("reportes/vista", [](const rapidjson::Value& a, App& app) {
    return Resultado::valor(vista(app, ventanaDe(a), args::texto(a, "meta")));
  });
  r.agregar("reportes/csv", [](const rapidjson::Value& a, App& app) {
    const int R = ventanaDe(a);
    // The window is built again with the same function as the view, so for the same number of
    // months the file follows the same rules as the screen.
    const auto meses = reportes::ventana(app.ordenes.valor(), app.gastos.valor(), app.ahora(), R);
    return Resultado::valor(Objeto().txt("nombre", reportes::nombreCsv(R)).txt("texto", reportes::csv(meses)).fin());
  });
  // The margin override, stored as typed; an empty field removes it.
  r.agregar("reportes/margen", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    // The text is not checked here: metas() reads it as a number when drawing, and anything not
    // empty counts as an override.
    const std::string t = args::texto(a, "texto");
    app.finanzas().modificar([&](Finanzas& f) {
      f.margenManual = t.empty() ? Nulable<std::string>() : Nulable<std::string>(t);
      return true;
    });
    return Resultado::valor("null");
  });
  // A threshold, stored as a number (text that is not one stores 0).
  r.agregar("reportes/umbral", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const std::string campo = args::texto(a, "campo");
    // Checked before anything is modified, so an unknown name changes nothing. The assignment
    // below depends on it, because it takes whatever is not "amarillo" as "verde".
    if (campo != "amarillo" && campo != "verde") return Resultado::error("umbral desconocido");
    const double v = leerMonto(args::texto(a, "texto"));
    app.finanzas().modificar([&](Finanzas& f) {
      // The pair is created just when it is missing; calling emplace on an existing one would wipe
      // the other threshold.
      if (!f.semaforo) f.semaforo.emplace();
      (campo == "amarillo" ? f.semaforo->amarillo : f.semaforo->verde) = v;
      return true;
    });
    return Resultado::valor("null");
  });
}

}  // namespace vora
