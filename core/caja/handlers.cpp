// The money screens' calls: expenses (with the fixed monthly costs), the balance
// and daily closing, and the home dashboard. Periods are local time from the
// page's clock.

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

namespace vora {

namespace {

using json::Lista;
using json::Objeto;

// ---- expenses ---------------------------------------------------------------

const GastosFijos& fijos(App& app) { return app.gastosFijos().valor(); }

std::string filaGasto(const Gasto& g) {
  Objeto o;
  o.num("id", g.id.value_or(0)).txt("desc", g.desc.value_or(""));
  const std::string metodo = g.method.value_or("");
  const MetodoPago* p = pagoDe(metodo);
  std::string nombre;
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
  return app.gastos.modificar([&](Gastos& gastos) {
    bool alguno = false;
    for (size_t i : cuales) {
      if (caja::registradoEn(fs[i], gastos, mes)) continue;
      gastos.insert(gastos.begin(), caja::registroDeFijo(fs[i], ahora, app.azar(), mes));
      alguno = true;
    }
    return alguno;
  });
}

// ---- balance ----------------------------------------------------------------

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

std::string marcaModelo(const Equipo& e) {
  std::string t = texto::aislado(e.marca.value_or(""));
  if (!e.modelo.value_or("").empty()) t += (t.empty() ? "" : " ") + texto::aislado(*e.modelo);
  return t;
}

// The ready orders are written a page at a time (the list scrolls in more).
std::string vistaInicio(App& app, size_t cuantas) {
  const double ahora = app.ahora(), tasa = app.bcv();
  const Ordenes& ordenes = app.ordenes.valor();
  const auto r = caja::inicio(ordenes, ahora);
  const std::string nombre = app.perfil.valor().nombre.value_or("");
  Objeto o;
  o.txt("saludo", nombre.empty() ? "Bienvenido a tu taller 🔧" : "Hola, " + nombre + " 👋")
      .txt("sub", "Tasa BCV: Bs " + fmt(tasa) + " / $ · se edita en Administrador")
      .raw("tasa", tasa::aJson(app.lineaTasa()))
      .si("guia", ordenes.empty())
      .num("activas", r.activas)
      .txt("lineaActivas",
           std::to_string(r.listas.size()) + " lista" + (r.listas.size() == 1 ? "" : "s") + " para entregar")
      .txt("porCobrar", "$" + fmt(r.porCobrar))
      .txt("porCobrarBs", "Bs " + fmt(r.porCobrar * tasa))
      .txt("cobradoHoy", "$" + fmt(r.cobradoHoy))
      .txt("cobradoHoyBs", "Bs " + fmt(r.cobradoHoy * tasa));
  // The box names a screenful of them; the rest are one click away, in the order list.
  const size_t nombradas = std::min(r.vencidas.size(), caja::kVencidasNombradas);
  Lista vencidas;
  for (size_t i = 0; i < nombradas; ++i)
    vencidas.raw(Objeto().num("id", r.vencidas[i]->id.value_or(0)).txt("nro", r.vencidas[i]->nro.value_or("")).fin());
  o.raw("vencidasOrdenes", vencidas.fin());
  if (r.vencidas.empty()) {
    o.nulo("vencidas");
  } else {
    std::string nros;
    for (size_t i = 0; i < nombradas; ++i) nros += (nros.empty() ? "" : ", ") + r.vencidas[i]->nro.value_or("");
    const size_t resto = r.vencidas.size() - nombradas;
    if (resto) nros += " y " + std::to_string(resto) + " más";
    o.txt("vencidas", "⚠ " + std::to_string(r.vencidas.size()) + " orden" + (r.vencidas.size() == 1 ? "" : "es") +
                          " con la entrega vencida: " + nros + ". Avísales o ajusta la fecha.");
  }
  if (r.vencidas.size() > nombradas)
    o.txt("vencidasMas", "Ver las " + std::to_string(r.vencidas.size()) + " vencidas");
  else
    o.nulo("vencidasMas");
  const double manana = tiempo::inicioDia(ahora) + 86400000.0;
  Lista proximas;
  for (const Orden* p : r.proximas) {
    const double cuando = *promesaDe(*p);
    proximas.raw(Objeto()
                     .num("id", p->id.value_or(0))
                     .txt("nro", p->nro.value_or(""))
                     .txt("cliente", clienteDe(*p).nombre.value_or(""))
                     .txt("linea", marcaModelo(equipoDe(*p)) + " · " + (cuando < manana ? "hoy" : "mañana") + " " +
                                       tiempo::hora(cuando))
                     .si("tel", !clienteDe(*p).tel.value_or("").empty())
                     .fin());
  }
  Lista listas;
  for (size_t k = 0; k < r.listas.size() && k < cuantas; ++k) {
    const Orden* l = r.listas[k];
    const Equipo& e = equipoDe(*l);
    const double debe = saldo(*l);
    listas.raw(Objeto()
                   .num("id", l->id.value_or(0))
                   .txt("emoji", tipoDe(e.tipo.value_or("")).emoji)
                   .txt("titulo", l->nro.value_or("") + " · " + texto::aislado(clienteDe(*l).nombre.value_or("")))
                   .txt("linea", texto::aislado(e.marca.value_or("")) + " " + texto::aislado(e.modelo.value_or("")) +
                                     " · " + (debe > 0 ? "saldo $" + fmt(debe) : "cuenta cancelada"))
                   .fin());
  }
  return o.raw("proximas", proximas.fin())
      .num("totalListas", static_cast<double>(r.listas.size()))
      .raw("listas", listas.fin())
      .fin();
}

}  // namespace

void registrarCaja(Registro& r) {
  r.agregar("gastos/abrir", [](const rapidjson::Value&, App& app) {
    app.gastosFijos(true);
    return Resultado::valor("null");
  });
  r.agregar("gastos/vista", [](const rapidjson::Value& a, App& app) { return Resultado::valor(vistaGastos(app, a)); });
  r.agregar("gastos/agregar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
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
  r.agregar("gastos/quitar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const double id = args::numero(a, "id");
    const Gastos& l = app.gastos.valor();
    const auto it = std::find_if(l.begin(), l.end(), [&](const Gasto& g) { return g.id.value_or(-1) == id; });
    if (it == l.end()) return Resultado::valor("false");
    if (!(a.HasMember("confirmado") && a["confirmado"].IsTrue()))
      return Resultado::valor(Objeto().txt("pregunta", caja::preguntaBorrarGasto(*it)).fin());
    Gasto borrado = *it;
    borrado.borrado = app.ahora();
    app.gastos.modificar(
        [&](Gastos& g) { return std::erase_if(g, [&](const Gasto& x) { return x.id.value_or(-1) == id; }) > 0; });
    const double hoy = tiempo::inicioDia(app.ahora());
    app.gastosBorrados().modificar([&](Gastos& b) {
      caja::soloDeHoy(b, hoy);
      b.insert(b.begin(), std::move(borrado));
      return true;
    });
    return Resultado::valor("true");
  });
  r.agregar("gastos/recuperar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const double id = args::numero(a, "id");
    const double hoy = tiempo::inicioDia(app.ahora());
    const Gastos& b = app.gastosBorrados().valor();
    const auto it = std::find_if(
        b.begin(), b.end(), [&](const Gasto& g) { return g.id.value_or(-1) == id && g.borrado.value_or(0) >= hoy; });
    if (it == b.end()) return Resultado::valor("false");
    Gasto vuelve = *it;
    // A fixed cost's registration registered again since: the month keeps one.
    const Gastos& g = app.gastos.valor();
    if (vuelve.fijoId && std::any_of(g.begin(), g.end(), [&](const Gasto& x) {
          return x.fijoId == vuelve.fijoId && x.mesKey == vuelve.mesKey;
        }))
      return Resultado::valor("false");
    app.gastosBorrados().modificar([&](Gastos& l) {
      caja::soloDeHoy(l, hoy);
      std::erase_if(l, [&](const Gasto& x) { return x.id.value_or(-1) == id; });
      return true;
    });
    vuelve.borrado.reset();
    app.gastos.modificar([&](Gastos& l) {
      // Back where it stood among the others, by its own moment.
      const auto donde =
          std::find_if(l.begin(), l.end(), [&](const Gasto& x) { return x.ts.value_or(0) < vuelve.ts.value_or(0); });
      l.insert(donde, std::move(vuelve));
      return true;
    });
    return Resultado::valor("true");
  });
  r.agregar("gastos/fijo/agregar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    auto f = caja::gastoFijo(args::texto(a, "desc"), args::texto(a, "monto"), app.ahora());
    if (!f) return Resultado::valor("false");
    app.gastosFijos().modificar([&](GastosFijos& l) {
      l.push_back(std::move(*f));
      return true;
    });
    return Resultado::valor("true");
  });
  r.agregar("gastos/fijo/quitar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const double id = args::numero(a, "id");
    const bool hecho = app.gastosFijos().modificar([&](GastosFijos& l) {
      return std::erase_if(l, [&](const GastoFijo& f) { return f.id.value_or(-1) == id; }) > 0;
    });
    return Resultado::valor(hecho ? "true" : "false");
  });
  r.agregar("gastos/fijo/registrar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const double id = args::numero(a, "id");
    const GastosFijos& fs = fijos(app);
    std::vector<size_t> cual;
    for (size_t i = 0; i < fs.size(); ++i)
      if (fs[i].id.value_or(-1) == id) cual.push_back(i);
    return Resultado::valor(registrar(app, cual) ? "true" : "false");
  });
  r.agregar("gastos/fijo/registrarTodos", Accion::cambia, [](const rapidjson::Value&, App& app) {
    const auto p = caja::pendientes(fijos(app), app.gastos.valor(), caja::mesKey(app.ahora()));
    return Resultado::valor(registrar(app, p) ? "true" : "false");
  });

  // Whether the closing of the day shown is stored.
  r.agregar("balance/abrir", [](const rapidjson::Value& a, App& app) {
    return Resultado::valor(
        caja::hayCierreDelDia(app.store().raw(claves::kCierres), mostrado(app, a, "hoy")) ? "true" : "false");
  });
  // The closings kept (up to 120), newest first, each to be printed again as it was.
  r.agregar("balance/cierres", [](const rapidjson::Value&, App& app) {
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
  r.agregar("balance/desde", [](const rapidjson::Value& a, App& app) {
    return Resultado::valor(json::numero(inicioDe(app, args::texto(a, "periodo"))));
  });
  r.agregar("balance/vista", [](const rapidjson::Value& a, App& app) {
    return Resultado::valor(vistaBalance(app, a, args::texto(a, "periodo")));
  });
  // Today's cash count as the owner types the drawer in.
  r.agregar("balance/arqueo",
            [](const rapidjson::Value& a, App& app) { return Resultado::valor(vistaArqueo(app, a)); });
  // The drawer as counted in the kept closing of the day shown, as text for the fields
  // ("" when not counted).
  r.agregar("balance/contado", [](const rapidjson::Value& a, App& app) {
    const auto c = caja::cierreDelDia(app.store().raw(claves::kCierres), mostrado(app, a, "hoy"));
    auto texto = [](const std::optional<double>& v) { return v ? json::numero(*v) : std::string(); };
    return Resultado::valor(Objeto()
                                .txt("usd", c ? texto(c->arqueo.contado.usd) : "")
                                .txt("bs", c ? texto(c->arqueo.contado.bs) : "")
                                .fin());
  });
  // The closing of the day shown, written straight to the store (no backup is
  // scheduled by it). Past midnight it is still that day's, kept under its last moment.
  r.agregar("balance/cierre", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const double ahora = app.ahora();
    const double desde = mostrado(app, a, "hoy"), hasta = caja::finDelPeriodo(desde, "hoy", ahora);
    const auto hoy = caja::figuras(app.ordenes.valor(), app.gastos.valor(), desde, hasta);
    const auto refs = documentos::referenciasDePagos(app.ordenes.valor(), desde, hasta);
    if (auto lista = caja::conCierreDelDia(app.store().raw(claves::kCierres), hoy, arqueoDeHoy(app, a),
                                           caja::momentoDelCierre(desde, ahora), refs))
      app.store().rawSet(claves::kCierres, *lista);
    return Resultado::valor("null");
  });

  r.agregar("inicio/vista", [](const rapidjson::Value& a, App& app) {
    const double cuantas = args::numero(a, "cuantas", 1e9);
    return Resultado::valor(vistaInicio(app, cuantas > 0 ? static_cast<size_t>(std::min(cuantas, 1e9)) : 0));
  });
}

}  // namespace vora
