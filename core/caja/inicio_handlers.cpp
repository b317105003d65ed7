// The home screen's call ("inicio/"): the day at a glance.

#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/args.h"
#include "app/registro.h"
#include "caja/arqueo.h"
#include "caja/balance.h"
#include "caja/gastos.h"
#include "app/portada.h"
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

std::string marcaModelo(const Equipo& e) {
  std::string t = texto::aislado(e.marca.value_or(""));
  // The space goes in only when something precedes the model, so a model alone does not start with
  // a blank.
  if (!e.modelo.value_or("").empty()) t += (t.empty() ? "" : " ") + texto::aislado(*e.modelo);
  return t;
}

// The ready orders are written a page at a time (the list scrolls in more).
}  // namespace

// Writes the home screen as one JSON object. The figures come from the kept Inicio, so a redraw
// does not go through the orders again while they still hold; cuantas limits only the ready orders
// that are written out.
std::string vistaDeInicio(App& app, size_t cuantas) {
  const double ahora = app.ahora(), tasa = app.bcv();
  const Ordenes& ordenes = app.ordenes.valor();
  // r holds pointers into ordenes, so the order list must not change while this view is being
  // built.
  const caja::Inicio& r = app.inicioGuardado.de(ordenes, app.versionDelInicio(), ahora);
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
  // The rows for the buttons and the numbers in the sentence below use the same limit, so each
  // order named has its button.
  Lista vencidas;
  for (size_t i = 0; i < nombradas; ++i)
    vencidas.raw(Objeto().num("id", r.vencidas[i]->id.value_or(0)).txt("nro", r.vencidas[i]->nro.value_or("")).fin());
  o.raw("vencidasOrdenes", vencidas.fin());
  if (r.vencidas.empty()) {
    o.nulo("vencidas");
  } else {
    std::string nros;
    for (size_t i = 0; i < nombradas; ++i) nros += (nros.empty() ? "" : ", ") + r.vencidas[i]->nro.value_or("");
    // With 11 overdue orders and 8 named, resto is 3 and the sentence ends its list with " y 3
    // más"; with 8 or fewer it is 0 and nothing is added.
    const size_t resto = r.vencidas.size() - nombradas;
    if (resto) nros += " y " + std::to_string(resto) + " más";
    o.txt("vencidas", "⚠ " + std::to_string(r.vencidas.size()) + " orden" + (r.vencidas.size() == 1 ? "" : "es") +
                          " con la entrega vencida: " + nros + ". Avísales o ajusta la fecha.");
  }
  if (r.vencidas.size() > nombradas)
    o.txt("vencidasMas", "Ver las " + std::to_string(r.vencidas.size()) + " vencidas");
  else
    o.nulo("vencidasMas");
  // The upcoming promises all fall between now and the end of tomorrow, so comparing with
  // tomorrow's start is enough to choose between "hoy" and "mañana".
  const double manana = tiempo::inicioDia(ahora) + 86400000.0;
  Lista proximas;
  for (const Orden* p : r.proximas) {
    // An order enters proximas only if it has a promise, so there is a value to read here.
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
  // Stops at whichever comes first, the end of the list or the page asked for; asking for 0 writes
  // no rows.
  for (size_t k = 0; k < r.listas.size() && k < cuantas; ++k) {
    const Orden* l = r.listas[k];
    const Equipo& e = equipoDe(*l);
    // A balance of 0 or below, as after paying too much, reads "cuenta cancelada".
    const double debe = saldo(*l);
    listas.raw(Objeto()
                   .num("id", l->id.value_or(0))
                   .txt("emoji", tipoDe(e.tipo.value_or("")).emoji)
                   .txt("titulo", l->nro.value_or("") + " · " + texto::aislado(clienteDe(*l).nombre.value_or("")))
                   .txt("linea", texto::aislado(e.marca.value_or("")) + " " + texto::aislado(e.modelo.value_or("")) +
                                     " · " + (debe > 0 ? "saldo $" + fmt(debe) : "cuenta cancelada"))
                   .fin());
  }
  // totalListas counts all the ready orders, not just the rows written, so the screen can tell
  // whether more remain to scroll in.
  return o.raw("proximas", proximas.fin())
      .num("totalListas", static_cast<double>(r.listas.size()))
      .raw("listas", listas.fin())
      .fin();
}

void registrarInicio(Registro& r) {
  r.agregar("caja/inicio/vista", [](const rapidjson::Value& a, App& app) {
    // When no count is given the default is high enough to write them all. The value is capped
    // before the cast because converting a double too large for size_t is undefined; zero,
    // negatives and NaN fail the comparison and become 0, and 2.7 becomes 2.
    const double cuantas = args::numero(a, "cuantas", 1e9);
    return Resultado::valor(vistaDeInicio(app, cuantas > 0 ? static_cast<size_t>(std::min(cuantas, 1e9)) : 0));
  });
}

}  // namespace vora
