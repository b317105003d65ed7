// The inventory screen's calls: its view (with the form's traffic light), and
// adding, stepping the stock of and removing an item.

#include "app/app.h"
#include "app/args.h"
#include "app/registro.h"
#include "domain/dinero.h"
#include "inventario/inventario.h"
#include "json/objeto.h"

namespace vora {

namespace {

using json::Lista;
using json::Objeto;

constexpr const char* kPreguntaQuitar = "¿Eliminar este repuesto del inventario? No afecta las órdenes ya guardadas.";

// The braces fill FormRepuesto by position, so the order must stay nombre, costo, stock, margen.
// The fields stay text; the inventario functions read the numbers.
inventario::FormRepuesto formulario(const rapidjson::Value& a) {
  return {args::texto(a, "nombre"), args::texto(a, "costo"), args::texto(a, "stock"), args::texto(a, "margen")};
}

std::string item(const Repuesto& r, double margenRep, double tasa) {
  const double costo = r.costo.value_or(0);
  // An absent margin and one stored as null both end as nullopt, so either way the general margin
  // prices the item and is labelled so. A margin of 0 is still the item's own and shows as "0%".
  const std::optional<double> propio = r.margen ? *r.margen : std::nullopt;
  const double precio = precioRep(costo, propio, margenRep);
  const auto n = inventario::nivel(r.stock.value_or(0));
  return Objeto()
      .num("id", r.id.value_or(0))
      .txt("nombre", r.name.value_or(""))
      .txt("costo", "costo $" + fmt(costo) + " · margen " +
                        (propio ? json::numero(*propio) + "%" : json::numero(margenRep) + "% (general)") + " → ")
      .txt("vende", "vende $" + fmt(precio))
      .txt("bs", " (Bs " + fmt(precio * tasa) + ")")
      .raw("badge", Objeto().txt("texto", n.texto).txt("color", n.color).fin())
      // The edit form's fields as they stand.
      .raw("datos", Objeto()
                        .txt("nombre", r.name.value_or(""))
                        .txt("costo", json::numero(costo))
                        .txt("stock", json::numero(r.stock.value_or(0)))
                        .txt("margen", propio ? json::numero(*propio) : "")
                        .fin())
      .fin();
}

// The margin is read once, so the heading, the chip and the item prices rest on the same figure.
// The form f is a draft here: it feeds the chip and is not stored. With nothing to show, aviso and
// chip are written as null rather than left out.
std::string vista(App& app, const inventario::FormRepuesto& f) {
  const double margenRep = app.cfg.valor().margen();
  const std::string m = json::numero(margenRep);
  Objeto o;
  o.txt("sub",
        "Precio de venta automático: costo + tu margen (" + m + "% por defecto, ajustable por pieza en Administrador).")
      .txt("margenPlaceholder", "Margen % (" + m + ")")
      .txt("preguntaQuitar", kPreguntaQuitar);
  if (auto a = inventario::aviso(app.repuestos.valor()))
    o.raw("aviso", Objeto().txt("texto", a->texto).si("rojo", a->rojo).fin());
  else
    o.nulo("aviso");
  if (auto c = inventario::chip(f, margenRep, app.finanzas().valor()))
    o.raw("chip", Objeto().txt("texto", c->texto).txt("color", c->color).txt("fondo", c->fondo).fin());
  else
    o.nulo("chip");
  Lista items;
  for (const auto& r : app.repuestos.valor()) items.raw(item(r, margenRep, app.bcv()));
  return o.raw("items", items.fin()).fin();
}

// f changes, in place, the items with this id (false: that one stays as it was);
// one write for those changed. True when any changed.
template <class F>
bool cambiarItem(App& app, double id, F&& f) {
  return app.repuestos.modificarElementos([&](Repuestos& l) {
    std::vector<size_t> cambiados;
    // f runs only on an id that matches. The loop goes on after a hit, so items sharing an id are
    // all offered to f. One with no id compares as -1.
    for (size_t i = 0; i < l.size(); ++i)
      if (l[i].id.value_or(-1) == id && f(l[i])) cambiados.push_back(i);
    return cambiados;
  });
}

}  // namespace

// The calls that alter the list carry Accion::cambia and answer "true" or "false"; a refused form
// or an unknown id is a plain "false", not an error.
void registrarInventario(Registro& r) {
  // Opening the screen binds the finance settings anew (their thresholds colour the chip).
  r.agregar("inventario/abrir", [](const rapidjson::Value&, App& app) {
    app.finanzas(true);
    return Resultado::valor("null");
  });
  r.agregar("inventario/vista",
            [](const rapidjson::Value& a, App& app) { return Resultado::valor(vista(app, formulario(a))); });
  r.agregar("inventario/agregar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    auto nuevo = inventario::leerNuevo(formulario(a), app.ahora());
    // Leaving before modificar means a refused form does not touch the list.
    if (!nuevo) return Resultado::valor("false");
    app.repuestos.modificar([&](Repuestos& l) {
      l.insert(l.begin(), std::move(*nuevo));
      return true;
    });
    return Resultado::valor("true");
  });
  r.agregar("inventario/stock", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    // Just the sign of d counts: -5 steps down by 1, while 7 and 0 step up by 1.
    const double d = args::numero(a, "d") < 0 ? -1 : 1;
    const bool hecho = cambiarItem(app, args::numero(a, "id"), [&](Repuesto& x) {
      const double antes = x.stock.value_or(0), despues = inventario::stockDelta(antes, d);
      // Stepping down from a stored 0 gives 0 again and counts as no change. With no stock stored,
      // the same step writes the 0 and answers "true".
      if (despues == antes && x.stock) return false;
      x.stock = despues;
      return true;
    });
    return Resultado::valor(hecho ? "true" : "false");
  });
  r.agregar("inventario/editar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const auto f = formulario(a);
    const bool hecho = cambiarItem(app, args::numero(a, "id"), [&](Repuesto& x) { return inventario::editar(x, f); });
    return Resultado::valor(hecho ? "true" : "false");
  });
  // A typed quantity received or taken out ("+50", "-3"); never below 0.
  r.agregar("inventario/ajustar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const auto d = inventario::leerAjuste(args::texto(a, "cantidad"));
    if (!d) return Resultado::valor("false");
    const bool hecho = cambiarItem(app, args::numero(a, "id"), [&](Repuesto& x) {
      // Taking 3 from a stock of 2 leaves 0. Unlike a step, this counts as a change even when the
      // figure comes out the same.
      x.stock = inventario::stockDelta(x.stock.value_or(0), *d);
      return true;
    });
    return Resultado::valor(hecho ? "true" : "false");
  });
  r.agregar("inventario/quitar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const double id = args::numero(a, "id");
    const bool hecho = app.repuestos.modificar([&](Repuestos& l) {
      const auto n = l.size();
      // Removes each item with this id; comparing the sizes tells whether there was one, so an
      // unknown id reports no change.
      std::erase_if(l, [&](const Repuesto& x) { return x.id.value_or(-1) == id; });
      return l.size() != n;
    });
    return Resultado::valor(hecho ? "true" : "false");
  });
}

}  // namespace vora
