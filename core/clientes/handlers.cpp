// The customers screen's calls: the list, a customer's card, and the edit and
// merge, each one write of the order list.

#include <algorithm>

#include "app/app.h"
#include "app/args.h"
#include "app/registro.h"
#include "clientes/clientes.h"
#include "clientes/documento.h"
#include "json/json.h"
#include "domain/catalogos.h"
#include "domain/dinero.h"
#include "json/objeto.h"
#include "text/texto.h"
#include "time/calendario.h"

namespace vora {

namespace {

using json::Lista;
using json::Objeto;

// The colour of a status that estadoDe does not find.
constexpr std::string_view kGris = "#7A8699";

// The suffix is added to the whole word for every count but 1, zero included, so it only suits
// words whose plural is the singular plus an ending.
std::string plural(int n, const char* palabra, const char* sufijo) {
  return std::to_string(n) + " " + palabra + (n == 1 ? "" : sufijo);
}

std::string telOSin(const std::string& tel) { return tel.empty() ? "sin teléfono" : tel; }

// A balance of zero or less is passed as an empty debe, so the row shows no amount owed.
std::string fila(const clientes::Entrada& e) {
  return Objeto()
      .txt("clave", e.clave)
      .txt("nombre", e.nombre)
      .txt("linea",
           telOSin(e.tel) + " · " + plural(e.ordenes, "orden", "es") + " · última: " + tiempo::fechaCorta(e.ultima))
      .txtONulo("debe", e.deuda > 0 ? fmt(e.deuda) : "")
      .fin();
}

// Rows are written a page at a time (the list scrolls in more): thousands of
// customers cost their counting, not thousands of rows of text.
std::string lista(App& app, std::string_view busqueda, size_t desde, size_t cuantos) {
  // Grouping and filtering cover all the orders on each call, because the total and the
  // newest-first order depend on every customer; only the row text is limited to the page.
  const auto todas = clientes::entradas(app.ordenes.valor());
  const auto pasan = clientes::filtrar(todas, busqueda);
  Lista filas;
  // Subtracting desde avoids the overflow that desde + cuantos could have. With 50 matches, desde
  // 40 and cuantos 20, positions 40 to 49 are written; a desde past the end gives no rows but
  // still the full total.
  for (size_t k = desde; k < pasan.size() && k - desde < cuantos; ++k) filas.raw(fila(todas[pasan[k]]));
  return Objeto().num("total", static_cast<double>(pasan.size())).raw("filas", filas.fin()).fin();
}

// The separating blank is added only when both parts have text, and "Equipo" stands in when
// neither has.
std::string marcaYModelo(const std::string& marca, const std::string& modelo) {
  std::string t = texto::aislado(marca);
  if (!modelo.empty()) t += (t.empty() ? "" : " ") + texto::aislado(modelo);
  return t.empty() ? "Equipo" : t;
}

std::string equipo(const clientes::Dispositivo& d) {
  const Tipo& t = tipoDe(d.tipo);
  std::string linea;
  // Puts the separator only between parts, so a device without serial or km starts directly with
  // its job count.
  auto sumar = [&](const std::string& parte) { linea += (linea.empty() ? "" : " · ") + parte; };
  if (!d.serial.empty()) sumar(std::string(t.idLabel) + ": " + d.serial);
  if (!d.km.empty()) sumar("km: " + d.km);
  sumar(plural(d.trabajos, "trabajo", "s"));
  return Objeto().txt("emoji", t.emoji).txt("titulo", marcaYModelo(d.marca, d.modelo)).txt("linea", linea).fin();
}

std::string trabajo(const Orden& o) {
  const Equipo& e = equipoDe(o);
  const std::string estado = o.estado.value_or("");
  // A null result means a status outside the catalogue: the order's own text is then the label, in
  // grey, so the row still says something.
  const Estado* est = estadoDe(estado);
  std::string linea = marcaYModelo(e.marca.value_or(""), e.modelo.value_or(""));
  // A missing falla reads as empty here, so it is dereferenced only when it has text.
  if (!e.falla.value_or("").empty()) linea += " · " + *e.falla;
  const double debe = saldo(o);
  return Objeto()
      .num("id", o.id.value_or(0))
      .txt("nro", o.nro.value_or(""))
      .raw("estado",
           Objeto().txt("label", est ? std::string(est->label) : estado).txt("color", est ? est->color : kGris).fin())
      .txt("linea", linea)
      .txt("fecha", tiempo::diaMesAnio(o.ts.value_or(0)))
      .txt("total", fmt(ordTotal(o)))
      .txtONulo("debe", debe > 0 ? fmt(debe) : "")
      .si("sinCargos", sinCargos(o))
      .fin();
}

// The merge panel's list: the other customers of the list as the search leaves it.
std::string candidatos(App& app, std::string_view clave, std::string_view busqueda) {
  const auto todas = clientes::entradas(app.ordenes.valor());
  // Looked up among all the customers, not the filtered ones, because the search is meant for the
  // other customer and may well leave the selected one out.
  const auto elegido = std::find_if(todas.begin(), todas.end(), [&](const auto& e) { return e.clave == clave; });
  if (elegido == todas.end()) return "[]";
  Lista out;
  for (size_t i : clientes::filtrar(todas, busqueda)) {
    const auto& otro = todas[i];
    if (otro.clave == clave) continue;
    // Each row carries its own finished question, naming the customer that disappears first and
    // the one that stays second.
    out.raw(Objeto()
                .txt("clave", otro.clave)
                .txt("texto", otro.nombre + (otro.tel.empty() ? "" : " · " + otro.tel))
                .txt("pregunta", clientes::preguntaFusion(otro.nombre, elegido->nombre))
                .fin());
  }
  return out.fin();
}

// The card's history points into the app's order list, so it is turned into text here, before
// anything can change the orders. An unknown key gives a JSON null.
std::string vistaFicha(App& app, std::string_view clave) {
  const auto f = clientes::ficha(app.ordenes.valor(), clave);
  if (!f) return "null";
  const clientes::Entrada& e = f->entrada;
  Lista equipos, historial;
  for (const auto& d : f->equipos) equipos.raw(equipo(d));
  for (const Orden* o : f->historial) historial.raw(trabajo(*o));
  return Objeto()
      .txt("clave", e.clave)
      .txt("nombre", e.nombre)
      .txt("tel", e.tel)
      .txt("doc", e.doc)
      .txt("sub", telOSin(e.tel) + " · " + plural(e.ordenes, "trabajo", "s"))
      .txt("facturado", fmt(f->facturado))
      .txt("saldo", fmt(e.deuda))
      .si("debe", e.deuda > 0)
      .raw("equipos", equipos.fin())
      .raw("historial", historial.fin())
      .fin();
}

// Only a JSON true confirms; a text "true" or a 1 does not.
bool confirmado(const rapidjson::Value& a) {
  auto it = a.IsObject() ? a.FindMember("confirmado") : a.MemberEnd();
  return a.IsObject() && it != a.MemberEnd() && it->value.IsTrue();
}

}  // namespace

void registrarClientes(Registro& r) {
  // The quiet line under a RIF field when its check digit does not match.
  r.agregar("clientes/avisoRif", [](const rapidjson::Value& a, App&) {
    const auto m = clientes::avisoRif(args::texto(a, "texto"));
    return Resultado::valor(m ? json::texto(*m) : "null");
  });
  r.agregar("clientes/lista", [](const rapidjson::Value& a, App& app) {
    // Without a range the call returns every row: it starts at 0 and the default count is beyond
    // any list.
    const double desde = args::numero(a, "desde", 0), cuantos = args::numero(a, "cuantos", 1e9);
    // Negative values become 0, and the count is capped before the cast, since converting a double
    // too large for size_t is undefined.
    return Resultado::valor(lista(app, args::texto(a, "busqueda"), desde > 0 ? static_cast<size_t>(desde) : 0,
                                  cuantos > 0 ? static_cast<size_t>(std::min(cuantos, 1e9)) : 0));
  });
  r.agregar("clientes/ficha", [](const rapidjson::Value& a, App& app) {
    return Resultado::valor(vistaFicha(app, args::texto(a, "clave")));
  });
  r.agregar("clientes/candidatos", [](const rapidjson::Value& a, App& app) {
    return Resultado::valor(candidatos(app, args::texto(a, "clave"), args::texto(a, "busqueda")));
  });
  // The edit: an alert, a question to confirm first, or done with the new key.
  r.agregar("clientes/editar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    // Nothing is written until both checks pass. The empty name comes first because it cannot be
    // confirmed away; for a doubtful phone the screen repeats the call with confirmado set to
    // true.
    const auto e = clientes::revisarEdicion(args::texto(a, "nombre"), args::texto(a, "tel"));
    if (e.nombreVacio) return Resultado::valor(Objeto().txt("alerta", clientes::kNombreVacio).fin());
    if (e.telefonoDudoso && !confirmado(a))
      return Resultado::valor(Objeto().txt("pregunta", clientes::kPreguntaTelefono).fin());
    const std::string clave = args::texto(a, "clave");
    clientes::Reasignacion re{e.nombre, e.tel, std::nullopt, app.ahora(), false};
    // Without a doc text each order keeps its own ID. One that is sent is trimmed, and when that
    // leaves nothing it clears the ID.
    if (a.IsObject() && a.HasMember("doc") && a["doc"].IsString()) re.doc = texto::recortado(args::texto(a, "doc"));
    app.cambiarOrdenes([&](Ordenes& lista) { return clientes::reasignar(lista, clave, re); });
    // The key may have changed with the name or phone, so the screen needs the new one to find the
    // customer again. Both texts are already trimmed, as claveDe expects.
    return Resultado::valor(Objeto().txt("clave", clientes::claveDe(e.nombre, e.tel)).fin());
  });
  // The other customer's orders take the selected one's name and phone.
  r.agregar("clientes/fusionar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const std::string clave = args::texto(a, "clave"), otra = args::texto(a, "otra");
    const auto elegido = clientes::ficha(app.ordenes.valor(), clave);
    // Refuses a selected customer that no order has, and a merge of a customer with itself, which
    // would only rewrite its own orders.
    if (!elegido || otra == clave) return Resultado::valor("false");
    clientes::Reasignacion re{elegido->entrada.nombre, elegido->entrada.tel, std::nullopt, app.ahora(), true};
    // Set only when the selected customer has an ID: an empty one would make reasignar blank the
    // ID the other's orders carry.
    if (!elegido->entrada.doc.empty()) re.doc = elegido->entrada.doc;
    // The search is for otra, so the selected customer's own orders stay untouched; re already
    // holds copies of the texts it needs.
    const bool hecho = app.cambiarOrdenes([&](Ordenes& lista) { return clientes::reasignar(lista, otra, re); });
    return Resultado::valor(hecho ? "true" : "false");
  });
}

}  // namespace vora
