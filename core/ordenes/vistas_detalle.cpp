// The order's detail: its steps, summary, labour, parts and payments, and the
// labour catalogue's search.

#include "ordenes/vistas.h"
#include "ordenes/vistas_comunes.h"
#include "ordenes/aprobacion.h"
#include "ordenes/garantia.h"
#include "ordenes/ingreso.h"

#include "app/app.h"
#include "domain/catalogos.h"
#include "domain/dinero.h"
#include "json/objeto.h"
#include "ordenes/cobro.h"
#include "ordenes/detalle.h"
#include "ordenes/firmas.h"
#include "ordenes/fotos.h"
#include "ordenes/lista.h"
#include "text/busqueda.h"
#include "text/texto.h"
#include "time/calendario.h"

namespace vora::ordenes {

using json::Lista;
using json::Objeto;
using namespace vistas;

namespace {

// Each step is placed by comparing its index with c, the position of the order's state: with c =
// 2, steps 0 and 1 are "hecho", step 2 is "actual" and the later ones "pendiente". Labels and
// colours come from ESTADOS at the same index as FLUJO, so both tables must keep the same order
// for the whole length of FLUJO; a state inserted in just one of them would shift every label
// after it.
std::string stepper(const Orden& o) {
  const std::string estado = o.estado.value_or("");
  const int c = posicion(estado);
  Lista pasos;
  for (size_t i = 0; i < FLUJO.size(); ++i) {
    const int k = static_cast<int>(i);
    const std::string color(ESTADOS[i].color);
    // The connector belongs to the step it leads into, so the first step has none, and neither do
    // steps beyond the current one. The current step does have one, since the path up to it is
    // done.
    pasos.raw(Objeto()
                  .txt("key", FLUJO[i])
                  .txt("label", ESTADOS[i].label)
                  .txt("color", color)
                  .txt("como", k == c  ? "actual"
                               : k < c ? "hecho"
                                       : "pendiente")
                  .txtONulo("conector", i == 0 || k > c ? "" : color + "88")
                  .fin());
  }
  Objeto s;
  s.raw("pasos", pasos.fin())
      .txt("label", etiquetaDeEstado(estado))
      .txt("color", colorEstado(estado))
      .txt("paso", "paso " + std::to_string(c + 1) + " de " + std::to_string(FLUJO.size()));
  // An order can be moved on only while a step follows. At c = 0 the label says "paso 1" and the
  // button carries FLUJO[1]; at the last position "avanzar" is null, which also keeps ESTADOS and
  // FLUJO from being read past the flow's end.
  if (c + 1 < static_cast<int>(FLUJO.size())) {
    const size_t n = static_cast<size_t>(c + 1);
    s.raw("avanzar",
          Objeto().txt("key", FLUJO[n]).txt("texto", "Avanzar a \"" + std::string(ESTADOS[n].label) + "\" →").fin());
  } else {
    s.nulo("avanzar");
  }
  return s.fin();
}

// `conCondiciones`: the shop has terms its customers sign, so an intake not signed
// asks for its signature in the detail too.
std::string resumen(const Orden& o, double ahora, bool verCostos, double garantiaDias, bool conCondiciones) {
  const Equipo& e = equipoDe(o);
  // `fotos` and `grandes` are parallel lists that the page can read with one index.
  Lista mo, rep, pagos, fotos, grandes;
  for (const auto& l : moDe(o))
    mo.raw(Objeto().txt("desc", l.desc.value_or("")).txt("precio", fmt(l.precio.value_or(0))).fin());
  // The stored price is per unit, so the amount shown is price × quantity, while the quantity
  // itself is written just when it is above 1: a price of 5 with quantity 3 reads "×3" and amounts
  // to 15.
  for (const auto& l : repDe(o)) {
    const double q = cantidadDe(l);
    std::string t = l.name.value_or("");
    if (q > 1) t += " ×" + json::numero(q);
    rep.raw(Objeto().txt("texto", t).txt("precio", fmt(l.precio.value_or(0) * q)).fin());
  }
  for (const auto& a : abonosDe(o))
    pagos.txt("$" + fmt(a.monto.value_or(0)) + " · " + std::string(nombreDePago(a.metodo.value_or(""))) + " · " +
              tiempo::fechaCorta(a.ts.value_or(0)));
  if (o.fotos)
    for (size_t i = 0; i < o.fotos->size(); ++i) {
      fotos.txt((*o.fotos)[i]);
      // The large versions may be missing altogether or be fewer than the photos. A null takes the
      // place of each one lacking, because skipping it would pair the following large photos with
      // the wrong small ones.
      const std::string g = o.fotosGrandes && i < o.fotosGrandes->size() ? (*o.fotosGrandes)[i] : "";
      if (g.empty())
        grandes.raw("null");
      else
        grandes.txt(g);
    }
  // Worked out whatever the viewer may see; the decision to send it is taken below, where it needs
  // both a positive figure and visible costs.
  const double ganancia = gananciaRep(o);
  const auto p = promesaDe(o);
  // Optional lines are given as empty text when there is nothing to say, so the page gets null and
  // can leave the row out. In "fotosLibres" the count is capped at kMaxFotos before subtracting:
  // both are unsigned, and an order holding more photos than the limit would otherwise wrap round
  // to a huge number instead of giving 0. "reclamable" and "entregada" both rest on the state
  // being exactly "entregado".
  return Objeto()
      .txt("falla", e.falla.value_or(""))
      .txtONulo("km", e.km.value_or("").empty() ? "" : "🛣️ " + *e.km + " km al recibir")
      .txtONulo("clave", e.clave.value_or("").empty() ? "" : "🔑 Clave: " + *e.clave)
      .txtONulo("estadoFisico", e.estadoFisico.value_or(""))
      .txtONulo("recibidoCon", textoRecibidoCon(e))
      .txt("promesa", p ? fechaDePromesa(*p) : "")
      .si("vencida", vencida(o, ahora))
      .txtONulo("garantia", lineaGarantia(o, garantiaDias, ahora).value_or(""))
      .txtONulo("reclamos", lineaReclamos(o).value_or(""))
      .si("reclamable", o.estado.value_or("") == "entregado")
      .raw("aprobacion", lineaAprobacion(o)
                             ? Objeto().txt("linea", *lineaAprobacion(o)).si("esperando", esperaAprobacion(o)).fin()
                             : "null")
      .raw("fotos", fotos.fin())
      .raw("grandes", grandes.fin())
      .num("fotosLibres", static_cast<double>(kMaxFotos - std::min(kMaxFotos, o.fotos ? o.fotos->size() : 0)))
      .raw("firmas", Objeto()
                         .txtONulo("ingreso", firmaDe(o, "ingreso").value_or(""))
                         .txtONulo("entrega", firmaDe(o, "entrega").value_or(""))
                         .si("entregada", o.estado.value_or("") == "entregado")
                         .si("pedirIngreso", conCondiciones)
                         .fin())
      .si("vacio", moDe(o).empty() && repDe(o).empty())
      .raw("mo", mo.fin())
      .raw("rep", rep.fin())
      .txt("moTotal", fmt(moTotal(o)))
      .txtONulo("repTotal", repTotal(o) > 0 ? fmt(repTotal(o)) : "")
      .txtONulo("ganancia", ganancia > 0 && verCostos ? fmt(ganancia) : "")
      .raw("pagos", pagos.fin())
      .txt("notas", o.notas.value_or(""))
      .fin();
}

// Each line carries its id beside the text, so that the page can name the line it acts on; a line
// without an id gets 0.
std::string seccionMO(App& app, const Orden& o) {
  Lista lineas;
  for (const auto& l : moDe(o))
    lineas.raw(Objeto()
                   .num("id", l.id.value_or(0))
                   .txt("desc", l.desc.value_or(""))
                   .txt("precio", fmt(l.precio.value_or(0)))
                   .fin());
  // The catalogue's size decides whether a search box is worth showing: 5 entries go without one,
  // 6 bring it up. The entries themselves are not sent here; vistaTrabajos gives them.
  const size_t n = app.trabajos.valor().size();
  return Objeto()
      .raw("lineas", lineas.fin())
      .num("catalogo", static_cast<double>(n))
      .si("buscador", n > 5)
      .txt("tarifa", fmt(app.cfg.valor().tarifa()))
      .txt("total", fmt(moTotal(o)))
      .fin();
}

// With `verCostos` false, a line's cost and margin, the default margin and the profit are all left
// blank or null, while sale prices and totals stay. Any new figure from which the cost could be
// worked out has to follow the same flag.
std::string seccionRep(App& app, const Orden& o, bool verCostos) {
  const double def = app.cfg.valor().margen();
  Lista lineas, inventario;
  for (const auto& l : repDe(o)) {
    const double q = cantidadDe(l);
    lineas.raw(Objeto()
                   .num("id", l.id.value_or(0))
                   .txt("name", l.name.value_or(""))
                   .txt("detalle", verCostos ? "· costo $" + fmt(l.costo.value_or(0)) + " +" +
                                                   json::numero(l.margen.value_or(0)) + "%"
                                             : "")
                   .txt("qty", json::numero(q))
                   .txt("total", fmt(l.precio.value_or(0) * q))
                   .fin());
  }
  for (const auto& r : app.repuestos.valor()) {
    // The part's margin has two levels, absent and explicitly null. Both become nullopt here, and
    // precioRep receives the shop's default margin beside it.
    const auto margen = r.margen ? *r.margen : std::nullopt;
    const double stock = r.stock.value_or(0);
    // Parts with no stock are still listed, marked as not available, so the list holds the whole
    // inventory. A part without a stock figure counts as 0.
    inventario.raw(Objeto()
                       .txt("valor", r.id ? idTexto(*r.id) : "")
                       .txt("texto", r.name.value_or("") + " · stock " + json::numero(stock) + " · vende $" +
                                         fmt(precioRep(r.costo.value_or(0), margen, def)))
                       .si("disponible", stock > 0)
                       .fin());
  }
  // The profit here depends on there being parts to charge for, not on its sign, so a loss on
  // parts is shown too; the summary shows it just when it is positive.
  return Objeto()
      .raw("lineas", lineas.fin())
      .raw("inventario", inventario.fin())
      .txt("margenDef", verCostos ? json::numero(def) : "")
      .txt("total", fmt(repTotal(o)))
      .txtONulo("ganancia", repTotal(o) > 0 && verCostos ? fmt(gananciaRep(o)) : "")
      .si("verCostos", verCostos)
      .fin();
}

std::string seccionPagos(App& app, const Orden& o) {
  // The rate is read once and used for both the payments in bolivars and the balance, so the
  // amounts in this section agree with each other.
  const double tasa = app.bcv();
  Lista filas;
  for (const auto& a : abonosDe(o)) {
    // A method the catalogue does not know leaves p null; the payment is still listed, with a null
    // icon and colour.
    const MetodoPago* p = pagoDe(a.metodo.value_or(""));
    std::string linea = std::string(nombreDePago(a.metodo.value_or(""))) + " · " + tiempo::fechaCorta(a.ts.value_or(0));
    // The bolivar amount is added just for payments marked as made in bolivars, and the reference
    // when one was noted; the amount on the right stays in dollars in either case.
    if (a.curBs.value_or(false)) linea += " · pagó Bs " + fmt(bsDeAbono(a, tasa));
    if (!a.ref.value_or("").empty()) linea += " · Ref. " + *a.ref;
    filas.raw(Objeto()
                  .num("ts", a.ts.value_or(0))
                  .txtONulo("icon", p ? p->icon : "")
                  .txtONulo("color", p ? p->color : "")
                  .txt("linea", linea)
                  .txt("monto", fmt(a.monto.value_or(0)))
                  .fin());
  }
  // A settled or overpaid order has a balance of 0 or less and sends null, so no negative debt
  // reaches the page.
  const double debe = saldo(o);
  return Objeto()
      .raw("filas", filas.fin())
      .txt("resumen", "Total $" + fmt(ordTotal(o)) + " · Abonado $" + fmt(abonado(o)))
      // Where a payment is taken, the balance in both moneys, at today's rate.
      .txtONulo("saldo", debe > 0 ? "Saldo $" + fmt(debe) + " · Bs " + fmt(aBs(debe, tasa)) : "")
      .raw("tasa", tasa::aJson(app.lineaTasa()))
      .fin();
}

// Who works on it: the shop's list to choose from; nothing while the shop keeps
// none and the order names nobody.
std::string seccionTecnico(App& app, const Orden& o) {
  // value_or returns a temporary copy, and binding it to a const reference keeps it alive until
  // the function ends. Without that, the loops below would read a destroyed vector.
  const auto& lista = app.cfg.valor().tecnicos.value_or(std::vector<std::string>{});
  const std::string actual = o.tecnico.value_or("");
  // Both must be empty: an order that already names someone keeps its section even after the shop
  // has emptied its list.
  if (lista.empty() && actual.empty()) return "null";
  Lista opciones;
  for (const auto& t : lista) opciones.txt(t);
  // A name taken off the list since stays on the order, and in its choices.
  if (!actual.empty() && std::find(lista.begin(), lista.end(), actual) == lista.end()) opciones.txt(actual);
  return Objeto().txt("actual", actual).raw("opciones", opciones.fin()).fin();
}

}  // namespace

std::string vistaTrabajos(App& app, std::string_view buscar) {
  const Trabajos& ts = app.trabajos.valor();
  // The search is trimmed and lowercased, and each name is lowercased before comparing, so
  // capitals and outer spaces do not matter. The no-match text quotes the search as it was typed.
  const std::string q = texto::minusculas(texto::recortar(buscar));
  Lista lista;
  size_t n = 0;
  // `i` is the position in the full catalogue, not in the results: if entries 0 and 3 match, the
  // page receives 0 and 3. Numbering the results instead would make a pick point at another job.
  for (size_t i = 0; i < ts.size(); ++i) {
    if (!texto::contiene(texto::minusculas(ts[i].name.value_or("")), q)) continue;
    ++n;
    lista.raw(Objeto()
                  .num("i", static_cast<double>(i))
                  .txt("name", ts[i].name.value_or(""))
                  .txt("precio", fmt(ts[i].precio.value_or(0)))
                  .fin());
  }
  // The no-match text needs a catalogue with entries and none of them matching; an empty catalogue
  // gives null, since the search is not the reason for the empty list.
  return Objeto()
      .raw("trabajos", lista.fin())
      .txtONulo("ninguno", ts.empty() || n ? "" : "Ningún trabajo coincide con \"" + std::string(buscar) + "\".")
      .fin();
}

std::string pistaBs(App& app, std::string_view monto) {
  const auto m = montoSimple(monto);
  // Written as !(x > 0) so that zero, negatives and NaN all end without a hint. Above that, an
  // amount of 100 at a rate of 40 is shown as about 2.5 dollars.
  if (!m || !(*m > 0)) return "null";
  return json::texto("Bs " + fmt(*m) + " ≈ $" + fmt(*m / app.bcv()) + " a tasa BCV");
}

// The order is found once by id and handed to the section builders, which just read it; their
// finished JSON goes in with raw(), because txt() would quote it as a string.
std::string vistaDetalle(App& app, double id) {
  const Ordenes& lista = app.ordenes.valor();
  const auto i = app.posicionDe(id);
  if (!i) return "null";
  // `o` and `e` refer into the app's own list, so nothing here may add, remove or reorder orders
  // before the JSON is finished.
  const Orden& o = lista[*i];
  const Equipo& e = equipoDe(o);
  const double ahora = app.ahora();
  std::string sub = std::string(tipoDe(e.tipo.value_or("")).emoji) + " " + lineaEquipo(e) + " · recibido " +
                    tiempo::fechaCorta(o.ts.value_or(0));
  const size_t nPagos = abonosDe(o).size();
  // Costs are visible when the shop does not hide them, or when it does but the app is unlocked.
  // The result is worked out once and passed to both the summary and the parts, so the two cannot
  // disagree.
  const bool verCostos = !app.cfg.valor().ocultarCostos.value_or(false) || app.unlocked();
  // Total and balance are kept as numbers for the tests and conversions below, and formatted just
  // when written.
  const double total = ordTotal(o), debe = saldo(o);
  return Objeto()
      .num("id", id)
      .txt("titulo", o.nro.value_or("") + " · " + texto::aislado(clienteDe(o).nombre.value_or("")))
      .txt("sub", sub)
      .raw("stepper", stepper(o))
      .txt("tabPagos", nPagos ? "Pagos · " + std::to_string(nPagos) : "Pagos")
      .raw("resumen", resumen(o, ahora, verCostos, app.cfg.valor().garantia(),
                              !texto::vacio(app.perfil.valor().condiciones.value_or(""))))
      .raw("mo", seccionMO(app, o))
      .raw("rep", seccionRep(app, o, verCostos))
      .raw("pagos", seccionPagos(app, o))
      .txt("total", fmt(total))
      .txt("bs", fmt(aBs(total, app.bcv())))
      .txtONulo("debe", debe > 0 ? fmt(debe) : "")
      .si("sinCargos", sinCargos(o))
      .txt("notas", o.notas.value_or(""))
      .raw("tecnico", seccionTecnico(app, o))
      .fin();
}

}  // namespace vora::ordenes
