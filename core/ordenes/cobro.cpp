/*
 * Turns typed text, catalogue entries and inventory items into an order's labour, parts and
 * payment lines, and takes them off again. The order's lists are optional, so each adding function
 * creates its list on first use. A part picked from the inventory keeps the item's id in repId,
 * and that link is what lets cambiarCantidad and quitarRep move stock later; a hand-typed part has
 * no such link. Functions that can refuse do so before their first write, so a refusal leaves
 * order and inventory as they were.
 */
#include "ordenes/cobro.h"

#include <algorithm>
#include <cmath>

#include "domain/catalogos.h"
#include "domain/dinero.h"
#include "json/json.h"
#include "text/texto.h"

namespace vora::ordenes {

// ---- labour ---------------------------------------------------------------

LineaMO lineaDeCatalogo(const Trabajo& t) {
  LineaMO l;
  l.desc = t.name.value_or("");
  l.modo = "fijo";
  l.horas = 0;
  l.precio = t.precio.value_or(0);
  return l;
}

std::string horasTexto(double h) { return json::numero(h); }

std::optional<LineaMO> lineaPersonalizada(std::string_view desc, std::string_view modo, std::string_view horas,
                                          std::string_view precio, double tarifa) {
  if (texto::vacio(desc)) return std::nullopt;
  const std::string d = texto::recortado(desc);
  LineaMO l;
  if (modo == "horas") {
    const double h = leerMonto(horas);
    // Written as a negation so that NaN is turned away along with zero and negative hours.
    if (!(h > 0)) return std::nullopt;
    l.desc = d + " (" + horasTexto(h) + "h × $" + fmt(tarifa) + ")";
    l.modo = "horas";
    l.horas = h;
    // 2.5 hours at a rate of 15 give a price of 37.5. Price and description are both fixed here,
    // so a later change of rate does not reach this line.
    l.precio = redondear2(h * tarifa);
    return l;
  }
  const double p = leerMonto(precio);
  if (!(p > 0)) return std::nullopt;
  l.desc = d;
  l.modo = "fijo";
  l.horas = 0;
  l.precio = p;
  return l;
}

void agregarMO(Orden& o, LineaMO linea, double id) {
  linea.id = id;
  if (!o.mo) o.mo.emplace();
  o.mo->push_back(std::move(linea));
}

bool quitarMO(Orden& o, double id) {
  if (!o.mo) return false;
  const auto antes = o.mo->size();
  // A line without an id never matches and stays; lines sharing the id go together.
  std::erase_if(*o.mo, [&](const LineaMO& l) { return l.id && *l.id == id; });
  return o.mo->size() != antes;
}

// ---- parts ----------------------------------------------------------------

std::string sinMasStock(std::string_view nombre) {
  return "No hay más stock de \"" + std::string(nombre) + "\". Ajústalo en la pantalla Repuestos.";
}

std::string idTexto(double id) { return json::numero(id); }

namespace {

// The margin is an optional inside an optional; a missing field and an empty value both come out
// as no margin, which leads to the default.
std::optional<double> margenDe(const Repuesto& r) { return r.margen ? *r.margen : std::nullopt; }

Repuesto* item(Repuestos& inv, std::optional<double> id) {
  if (!id) return nullptr;
  for (auto& r : inv)
    if (r.id && *r.id == *id) return &r;
  return nullptr;
}

LineaRep* linea(Orden& o, double id) {
  if (!o.rep) return nullptr;
  for (auto& l : *o.rep)
    if (l.id && *l.id == id) return &l;
  return nullptr;
}

}  // namespace

Efecto agregarInv(Orden& o, Repuestos& inv, std::string_view elegido, double margenDef, double id) {
  Repuesto* r = nullptr;
  for (auto& x : inv)
    if (x.id && idTexto(*x.id) == elegido) {
      r = &x;
      break;
    }
  // An item whose id has the chosen text must exist, and an empty choice adds nothing and raises
  // no alert.
  if (!r || elegido.empty()) return {};
  if (!(r->stock.value_or(0) > 0)) return {false, false, kSinStock};
  LineaRep l;
  l.id = id;
  l.repId = r->id;
  l.name = r->name.value_or("");
  l.costo = r->costo.value_or(0);
  l.margen = margenDe(*r).value_or(margenDef);
  // Cost, margin and price are copied into the line, so later edits of the inventory item leave it
  // alone.
  l.precio = precioRep(r->costo.value_or(0), margenDe(*r), margenDef);
  l.qty = 1;
  if (!o.rep) o.rep.emplace();
  o.rep->push_back(std::move(l));
  r->stock = r->stock.value_or(0) - 1;
  return {true, true, {}};
}

std::optional<double> precioManual(std::string_view nombre, std::string_view costo, std::string_view margen,
                                   double margenDef) {
  const double c = leerMonto(costo);
  if (texto::vacio(nombre) || !(c > 0)) return std::nullopt;
  const double m = margen.empty() ? margenDef : leerMonto(margen);
  return precioRep(c, m, margenDef);
}

// Prices through precioManual, the same call the preview uses, so the stored price is the one
// shown. repId stays unset, which keeps later quantity changes and removal away from the
// inventory.
Efecto agregarManual(Orden& o, std::string_view nombre, std::string_view costo, std::string_view margen,
                     double margenDef, double id) {
  const auto precio = precioManual(nombre, costo, margen, margenDef);
  if (!precio) return {};
  LineaRep l;
  l.id = id;
  l.name = texto::recortado(nombre);
  l.costo = leerMonto(costo);
  l.margen = margen.empty() ? margenDef : leerMonto(margen);
  l.precio = *precio;
  l.qty = 1;
  if (!o.rep) o.rep.emplace();
  o.rep->push_back(std::move(l));
  return {true, false, {}};
}

Efecto cambiarCantidad(Orden& o, Repuestos& inv, double lineaId, int d) {
  LineaRep* l = linea(o, lineaId);
  if (!l) return {};
  const double actual = cantidadDe(*l);
  // The quantity stops at 1: lowering a line of 1 gives 1 again and counts as no change. Taking
  // the line off is left to quitarRep.
  const double siguiente = std::max(1.0, actual + d);
  if (siguiente == actual) return {};
  Efecto e{true, false, {}};
  if (l->repId) {
    Repuesto* r = item(inv, l->repId);
    // Adding one needs the item to exist with stock left; lowering goes through even when the item
    // is gone from the inventory.
    if (d > 0 && (!r || !(r->stock.value_or(0) > 0))) return {false, false, sinMasStock(l->name.value_or(""))};
    if (r) {
      // Stock moves against d: from 3 it becomes 2 when the line gains one, and 4 when the line
      // gives one back.
      r->stock = std::max(0.0, r->stock.value_or(0) - d);
      e.inventario = true;
    }
  }
  l->qty = siguiente;
  return e;
}

Efecto quitarRep(Orden& o, Repuestos& inv, double lineaId) {
  LineaRep* l = linea(o, lineaId);
  if (!l) return {};
  Efecto e{true, false, {}};
  if (Repuesto* r = l->repId ? item(inv, l->repId) : nullptr) {
    // The whole quantity goes back before the erase below, because l points into o.rep and is no
    // longer valid after it.
    r->stock = r->stock.value_or(0) + cantidadDe(*l);
    e.inventario = true;
  }
  std::erase_if(*o.rep, [&](const LineaRep& x) { return x.id && *x.id == lineaId; });
  return e;
}

// ---- payments -------------------------------------------------------------

ResultadoAbono abonar(Orden& o, const PedidoAbono& p, double tasa, double ahora) {
  double monto = leerMonto(p.monto);
  // Paid in bolivars: what was received is kept as read, beside its dollars.
  double bs = p.enBs ? redondear2(monto) : 0;
  if (p.enBs) monto = redondear2(monto / tasa);
  // Tested after rounding to cents, so a payment worth less than half a cent becomes 0 and is not
  // recorded: 0.10 Bs at a rate of 40 is 0.0025 dollars.
  if (!(monto > 0)) return {};
  const double pendiente = saldo(o);
  if (!(pendiente > 0)) return {false, kYaCancelada, {}};
  // A cent over is tolerated, and 1e-9 absorbs floating-point noise. With 20 due, 20.01 is
  // recorded as it is, while 20.02 brings the question.
  if (monto - pendiente > 0.01 + 1e-9) {
    if (!p.confirmado)
      return {false,
              {},
              "El abono ($" + fmt(monto) + ") supera el saldo pendiente ($" + fmt(pendiente) +
                  "). Se registrará solo el saldo."};
    // With 20 due at a rate of 40, a confirmed payment of 1000 Bs is first read as 25 dollars,
    // then stored as 20 dollars and 800 Bs.
    monto = pendiente;
    bs = redondear2(pendiente * tasa);  // only the balance is taken; the rest goes back
  }
  Abono a;
  a.monto = monto;
  a.metodo = p.metodo;
  // This timestamp is also the key by which quitarAbono finds the payment.
  a.ts = ahora;
  a.curBs = p.enBs;
  a.bcv = tasa;
  if (p.enBs) a.bs = bs;
  // Cash has no reference: one typed before switching to cash is not kept.
  const MetodoPago* m = pagoDe(p.metodo);
  if (std::string ref = texto::primeros(texto::recortar(p.ref), kLargoReferencia);
      !ref.empty() && (!m || m->referencia))
    a.ref = std::move(ref);
  if (!o.abonos) o.abonos.emplace();
  o.abonos->push_back(std::move(a));
  return {true, {}, {}};
}

bool quitarAbono(Orden& o, double ts) {
  if (!o.abonos) return false;
  const auto antes = o.abonos->size();
  std::erase_if(*o.abonos, [&](const Abono& a) { return a.ts && *a.ts == ts; });
  return o.abonos->size() != antes;
}

std::optional<double> montoSimple(std::string_view t) {
  if (texto::recortar(t).empty()) return std::nullopt;  // nothing typed yet: no hint
  return numeroDeTexto(t);
}

}  // namespace vora::ordenes
