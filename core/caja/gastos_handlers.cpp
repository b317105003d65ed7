// The expenses' calls ("gastos/"): the month's list, one-off expenses and the fixed
// monthly costs, registered once a month.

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

// ---- expenses ---------------------------------------------------------------

const GastosFijos& fijos(App& app) { return app.gastosFijos().valor(); }

// One row, used for the month's list and for the removed list alike. Of icono and emoji one is
// always null, so the screen has a single symbol to draw.
std::string filaGasto(const Gasto& g) {
  Objeto o;
  // A record without an id is written as 0, while the searches by id below read a missing id as
  // -1, so a call sent back with that 0 does not match it.
  o.num("id", g.id.value_or(0)).txt("desc", g.desc.value_or(""));
  const std::string metodo = g.method.value_or("");
  const MetodoPago* p = pagoDe(metodo);
  std::string nombre;
  // The link to a fixed cost is tested before the payment method, since registroDeFijo stores
  // "fijo" as the method and the row should read "Gasto fijo" whatever the catalogue holds.
  if (g.fijoId) {
    o.nulo("icono").txt("emoji", "📌");
    nombre = "Gasto fijo";
  } else if (p) {
    o.txt("icono", p->icon).nulo("emoji");
    nombre = p->name;
  } else {
    o.nulo("icono").txt("emoji", "💸");
    nombre = metodo;
  }
  return o.txt("linea", tiempo::dia2Mes(g.ts.value_or(0)) + " · " + nombre).txt("monto", "-$" + fmt(montoDe(g))).fin();
}

// Everything is worked out from one reading of the clock, so the month key, the start of the month
// and the start of the day agree with each other even if midnight passes meanwhile. The fields
// being typed come in through the arguments, and both puedeAgregar flags apply the same test the
// add calls make.
std::string vistaGastos(App& app, const rapidjson::Value& a) {
  const double ahora = app.ahora();
  const std::string mes = caja::mesKey(ahora);
  const Gastos& gastos = app.gastos.valor();
  const GastosFijos& fs = fijos(app);
  double totalFijos = 0;
  Lista filasFijos;
  for (const auto& f : fs) {
    totalFijos += montoDe(f);
    filasFijos.raw(Objeto()
                       .num("id", f.id.value_or(0))
                       .txt("desc", f.desc.value_or(""))
                       .txt("linea", "$" + fmt(montoDe(f)) + " cada mes")
                       .si("registrado", caja::registradoEn(f, gastos, mes))
                       .fin());
  }
  const auto pendientes = caja::pendientes(fs, gastos, mes);
  // The positions index fs, the list they were made from. With fixed costs of 20 and 15 and only
  // the second pending, totalFijos is 35 and this sum is 15.
  double sumaPendientes = 0;
  for (size_t i : pendientes) sumaPendientes += montoDe(fs[i]);
  Objeto fijosVista;
  fijosVista.txtONulo("total", fs.empty() ? "" : "Total: $" + fmt(totalFijos) + "/mes")
      .raw("filas", filasFijos.fin())
      .txtONulo("pendientes", pendientes.empty() ? ""
                                                 : "Registrar los " + std::to_string(pendientes.size()) +
                                                       " fijo(s) pendiente(s) de este mes · $" + fmt(sumaPendientes))
      .si("todos", !fs.empty() && pendientes.empty())
      .si("puedeAgregar", caja::puedeAgregar(args::texto(a, "fijoDesc"), args::texto(a, "fijoMonto")));
  double totalMes = 0;
  Lista filasMes;
  for (size_t i : caja::delMes(gastos, tiempo::inicioMes(ahora))) {
    totalMes += montoDe(gastos[i]);
    filasMes.raw(filaGasto(gastos[i]));
  }
  Lista borrados;
  // The stored list is trimmed only when something is removed or recovered, so yesterday's entries
  // may still be in it and are skipped here.
  const double hoy = tiempo::inicioDia(ahora);
  for (const auto& g : app.gastosBorrados().valor())
    if (g.borrado.value_or(0) >= hoy) borrados.raw(filaGasto(g));
  return Objeto()
      .raw("fijos", fijosVista.fin())
      .si("puedeAgregar", caja::puedeAgregar(args::texto(a, "desc"), args::texto(a, "monto")))
      .txt("totalMes", "Total: $" + fmt(totalMes))
      .raw("mes", filasMes.fin())
      .raw("borrados", borrados.fin())
      .fin();
}

// Registers these fixed costs for the month, each once.
bool registrar(App& app, const std::vector<size_t>& cuales) {
  const double ahora = app.ahora();
  const std::string mes = caja::mesKey(ahora);
  const GastosFijos& fs = fijos(app);
  // The callback answers whether it added anything, and that answer decides between "true" and
  // "false" in the calls that use this.
  return app.gastos.modificar([&](Gastos& gastos) {
    bool alguno = false;
    for (size_t i : cuales) {
      // Checked against the list as it grows, so two positions whose costs share an id add one
      // expense, not two.
      if (caja::registradoEn(fs[i], gastos, mes)) continue;
      // Inserting at the front keeps the newest first, and azar is drawn anew for each expense
      // because ahora is the same for the whole batch.
      gastos.insert(gastos.begin(), caja::registroDeFijo(fs[i], ahora, app.azar(), mes));
      alguno = true;
    }
    return alguno;
  });
}

// ---- balance ----------------------------------------------------------------

}  // namespace

void registrarGastos(Registro& r) {
  r.agregar("caja/gastos/abrir", [](const rapidjson::Value&, App& app) {
    app.gastosFijos(true);
    return Resultado::valor("null");
  });
  r.agregar("caja/gastos/vista",
            [](const rapidjson::Value& a, App& app) { return Resultado::valor(vistaGastos(app, a)); });
  r.agregar("caja/gastos/agregar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    // The fields are checked again on this side: gastoPuntual gives nothing for a blank
    // description or an amount that is not above 0, and the list is left alone.
    auto g = caja::gastoPuntual(args::texto(a, "desc"), args::texto(a, "monto"), args::texto(a, "metodo"), app.ahora());
    if (!g) return Resultado::valor("false");
    app.gastos.modificar([&](Gastos& l) {
      l.insert(l.begin(), std::move(*g));
      return true;
    });
    return Resultado::valor("true");
  });
  // An expense removed asks first; once removed it waits in the day's removed list,
  // recoverable until the day ends.
  r.agregar("caja/gastos/quitar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const double id = args::numero(a, "id");
    const Gastos& l = app.gastos.valor();
    // Missing ids are read as -1, which an id made from the clock does not equal.
    const auto it = std::find_if(l.begin(), l.end(), [&](const Gasto& g) { return g.id.value_or(-1) == id; });
    if (it == l.end()) return Resultado::valor("false");
    // Without confirmado set to a true boolean the answer is the question alone and nothing
    // changes; the screen repeats the call with it once the user agrees.
    if (!(a.HasMember("confirmado") && a["confirmado"].IsTrue()))
      return Resultado::valor(Objeto().txt("pregunta", caja::preguntaBorrarGasto(*it)).fin());
    // Copied before the erase, which would leave the iterator pointing at nothing valid. The
    // removal moment goes on the copy, as that is what decides how long it can be recovered.
    Gasto borrado = *it;
    borrado.borrado = app.ahora();
    app.gastos.modificar(
        [&](Gastos& g) { return std::erase_if(g, [&](const Gasto& x) { return x.id.value_or(-1) == id; }) > 0; });
    const double hoy = tiempo::inicioDia(app.ahora());
    app.gastosBorrados().modificar([&](Gastos& b) {
      // Each removal also clears out earlier days, so the removed list does not grow from one day
      // to the next.
      caja::soloDeHoy(b, hoy);
      b.insert(b.begin(), std::move(borrado));
      return true;
    });
    return Resultado::valor("true");
  });
  r.agregar("caja/gastos/recuperar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const double id = args::numero(a, "id");
    const double hoy = tiempo::inicioDia(app.ahora());
    const Gastos& b = app.gastosBorrados().valor();
    // The day is checked here as well as in the view, so a screen left open past midnight cannot
    // bring back yesterday's removal.
    const auto it = std::find_if(
        b.begin(), b.end(), [&](const Gasto& g) { return g.id.value_or(-1) == id && g.borrado.value_or(0) >= hoy; });
    if (it == b.end()) return Resultado::valor("false");
    Gasto vuelve = *it;
    // A fixed cost's registration registered again since: the month keeps one.
    const Gastos& g = app.gastos.valor();
    // The refusal comes before either list is touched, so the expense stays among the removed
    // ones. For example, rent registered for "2026-3", removed and registered again blocks the
    // return of the first registration.
    if (vuelve.fijoId && std::any_of(g.begin(), g.end(), [&](const Gasto& x) {
          return x.fijoId == vuelve.fijoId && x.mesKey == vuelve.mesKey;
        }))
      return Resultado::valor("false");
    app.gastosBorrados().modificar([&](Gastos& l) {
      caja::soloDeHoy(l, hoy);
      std::erase_if(l, [&](const Gasto& x) { return x.id.value_or(-1) == id; });
      return true;
    });
    // Back among the expenses it must not carry a removal moment.
    vuelve.borrado.reset();
    // The place is before the first older expense: one with ts 40 returning to 50, 30, 10 lands
    // between 50 and 30. With nothing older it goes to the end, and with an equal ts it goes after
    // its equals.
    app.gastos.modificar([&](Gastos& l) {
      // Back where it stood among the others, by its own moment.
      const auto donde =
          std::find_if(l.begin(), l.end(), [&](const Gasto& x) { return x.ts.value_or(0) < vuelve.ts.value_or(0); });
      l.insert(donde, std::move(vuelve));
      return true;
    });
    return Resultado::valor("true");
  });
  r.agregar("caja/gastos/fijo/agregar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    auto f = caja::gastoFijo(args::texto(a, "desc"), args::texto(a, "monto"), app.ahora());
    if (!f) return Resultado::valor("false");
    // Fixed costs are appended, so they keep the order in which they were added, unlike expenses,
    // which go in at the front.
    app.gastosFijos().modificar([&](GastosFijos& l) {
      l.push_back(std::move(*f));
      return true;
    });
    return Resultado::valor("true");
  });
  r.agregar("caja/gastos/fijo/quitar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const double id = args::numero(a, "id");
    // Only the monthly cost goes. Expenses already registered from it hold their own description
    // and amount, so past totals do not move.
    const bool hecho = app.gastosFijos().modificar([&](GastosFijos& l) {
      return std::erase_if(l, [&](const GastoFijo& f) { return f.id.value_or(-1) == id; }) > 0;
    });
    return Resultado::valor(hecho ? "true" : "false");
  });
  r.agregar("caja/gastos/fijo/registrar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const double id = args::numero(a, "id");
    const GastosFijos& fs = fijos(app);
    // An unknown id leaves this empty, and registrar then adds nothing and the answer is "false",
    // the same as for a cost already registered this month.
    std::vector<size_t> cual;
    for (size_t i = 0; i < fs.size(); ++i)
      if (fs[i].id.value_or(-1) == id) cual.push_back(i);
    return Resultado::valor(registrar(app, cual) ? "true" : "false");
  });
  r.agregar("caja/gastos/fijo/registrarTodos", Accion::cambia, [](const rapidjson::Value&, App& app) {
    // The positions refer to the fixed list, which registrar reads again but does not change, so
    // they still point at the same costs.
    const auto p = caja::pendientes(fijos(app), app.gastos.valor(), caja::mesKey(app.ahora()));
    return Resultado::valor(registrar(app, p) ? "true" : "false");
  });
}

}  // namespace vora
