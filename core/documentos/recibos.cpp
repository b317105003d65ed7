/*
 * Builds the shop's papers as data, not as drawn pages: a Recibo is a head and foot from marco
 * plus blocks of rows, and aJson turns it into the text that is handed on. The receipts for
 * reception, delivery and closing each add their blocks in printing order and leave out optional
 * ones with nothing to show. Payments with a bank reference, customer signatures and the
 * customer's ID go through shared helpers, so they read alike on each paper that has them. The
 * label is a flat record of its own with a separate aJson.
 */
#include "documentos/recibos.h"

#include <algorithm>

#include "documentos/whatsapp.h"
#include "domain/catalogos.h"
#include "domain/dinero.h"
#include "json/json.h"
#include "json/objeto.h"
#include "ordenes/firmas.h"
#include "ordenes/garantia.h"
#include "ordenes/ingreso.h"
#include "text/texto.h"
#include "time/calendario.h"

namespace vora::documentos {

namespace {

// Absent profile fields stay as empty texts, which aJson passes on as nothing to print. The "RIF:
// " prefix is added only to a RIF with text, since the prefix alone would make the line look
// filled.
Recibo marco(const Perfil& p, std::string titulo, std::string pie) {
  Recibo r;
  const std::string nombre = p.nombre.value_or("");
  r.nombre = nombre.empty() ? "VORA Dozezu" : nombre;
  r.logo = p.logo.value_or("");
  if (!p.rif.value_or("").empty()) r.rif = "RIF: " + *p.rif;
  r.dir = p.dir.value_or("");
  const std::string tel = p.tel.value_or(""), ig = p.ig.value_or("");
  r.contacto = tel;
  // The separator appears only when a phone precedes it, so a shop with just an account name
  // starts with "IG: ".
  if (!ig.empty()) r.contacto += (tel.empty() ? "" : " · ") + ("IG: " + ig);
  r.titulo = std::move(titulo);
  r.pie = std::move(pie);
  return r;
}

FilaRecibo fila(std::string label, std::string valor, bool negrita = false, bool grande = false) {
  return {std::move(label), std::move(valor), negrita, grande};
}

std::string dinero(double v) { return "$" + fmt(v); }

// A payment as the bank shows it: the bolivars received for one paid in bolivars.
std::string montoDePago(const Abono& a) {
  // Converted with the rate kept in the payment, not the one the receipt is printed with, so the
  // amount does not move with later rates.
  if (a.curBs.value_or(false)) return "Bs " + fmt(bsDeAbono(a, a.bcv.value_or(0)));
  return dinero(a.monto.value_or(0));
}

// One row per payment that carries a bank reference, under the amount paid.
void filasDeReferencias(const Orden& o, std::vector<FilaRecibo>& filas) {
  // The two blanks that open the label indent these rows under the paid amount, which the callers
  // add just before.
  for (const auto& a : abonosDe(o))
    if (!a.ref.value_or("").empty())
      filas.push_back(
          fila("  Ref. " + std::string(nombreDePago(a.metodo.value_or(""))), *a.ref + " · " + montoDePago(a)));
}

// The customer's signature drawn on screen, above their name; false when that
// moment was not signed (the paper then has a line to sign on by hand, when the
// shop has terms the customer agrees to).
bool firmaDelCliente(Recibo& r, const Orden& o, std::string_view momento) {
  // The receipt is touched only when a signature exists for that moment. Callers use the result to
  // decide whether a line for signing by hand is needed.
  const auto f = ordenes::firmaDe(o, momento);
  if (!f) return false;
  r.firma = *f;
  r.firmante = clienteDe(o).nombre.value_or("");
  return true;
}

// Terms made only of blanks count as none. True also means the optional has a value, which
// ReciboOrden relies on when it dereferences it.
bool conCondiciones(const Perfil& p) { return !texto::vacio(p.condiciones.value_or("")); }

// The customer's ID, when one was typed.
void filaDoc(const Cliente& c, std::vector<FilaRecibo>& filas) {
  if (!texto::vacio(c.doc.value_or(""))) filas.push_back(fila("Cédula / RIF", *c.doc));
}
}  // namespace

std::vector<std::pair<std::string, std::string>> referenciasDePagos(const Ordenes& lista, double desde, double hasta) {
  // Holds the time beside the finished texts only for sorting; the result drops it.
  struct Pago {
    double ts;
    std::string label, valor;
  };
  std::vector<Pago> pagos;
  for (const auto& o : lista)
    for (const auto& a : abonosDe(o)) {
      const double ts = a.ts.value_or(0);
      // The range includes desde and excludes hasta, so a payment made exactly at midnight falls
      // in one day and not in two. A payment without a time counts as moment 0.
      if (a.ref.value_or("").empty() || ts < desde || ts >= hasta) continue;
      pagos.push_back({ts, std::string(nombreDePago(a.metodo.value_or(""))) + " · " + o.nro.value_or(""),
                       "Ref. " + *a.ref + " · " + montoDePago(a)});
    }
  // Payments come grouped by order, so they are sorted by time across orders; equal times keep the
  // list's order.
  std::stable_sort(pagos.begin(), pagos.end(), [](const Pago& x, const Pago& y) { return x.ts < y.ts; });
  std::vector<std::pair<std::string, std::string>> r;
  for (auto& p : pagos) r.emplace_back(std::move(p.label), std::move(p.valor));
  return r;
}

// tasa only converts the estimate into bolivars. The figures come from the order as it is now, so
// a reprint after changes shows the changed amounts.
Recibo ReciboOrden(const Orden& o, const Perfil& perfil, double tasa) {
  Recibo r = marco(perfil, "Comprobante de recepción", "Presente este comprobante al retirar su equipo.");
  const Cliente& c = clienteDe(o);
  const Equipo& e = equipoDe(o);
  const Tipo& t = tipoDe(e.tipo.value_or(""));
  const double ts = o.ts.value_or(0);

  Bloque datos;
  datos.filas = {fila("Orden", o.nro.value_or(""), true), fila("Fecha", tiempo::fechaHora(ts)),
                 fila("Cliente", c.nombre.value_or("")), fila("Teléfono", c.tel.value_or(""))};
  filaDoc(c, datos.filas);
  r.bloques.push_back(std::move(datos));

  // The values are the rule, three measures, the heading and the rows; here the heading is empty
  // and the rows follow one by one, as some are optional.
  Bloque equipo{Regla::Guiones, 5, 5, 12, {}, {}};
  equipo.filas.push_back(fila("Equipo", std::string(t.label) + ": " + texto::aislado(e.marca.value_or("")) + " " +
                                            texto::aislado(e.modelo.value_or(""))));
  if (!e.serial.value_or("").empty()) equipo.filas.push_back(fila(std::string(t.idLabel), *e.serial));
  if (!e.km.value_or("").empty()) equipo.filas.push_back(fila("Kilometraje", *e.km + " km"));
  if (auto p = promesaDe(o)) equipo.filas.push_back(fila("Entrega estimada", tiempo::fechaCorta(*p)));
  r.bloques.push_back(std::move(equipo));

  Bloque falla{Regla::Guiones, 5, 5, 11, {}, {}};
  // A row with no value at all is a line of text across the paper: a bold caption, then its
  // paragraph. It differs from a row whose value is merely empty, and aJson keeps them apart.
  falla.filas.push_back({"Falla reportada:", std::nullopt, true, false});
  falla.filas.push_back({e.falla.value_or(""), std::nullopt, false, false});
  // What the device looked like when it came in: settles "you scratched it".
  if (!e.estadoFisico.value_or("").empty()) {
    falla.filas.push_back({"Estado al recibir:", std::nullopt, true, false});
    falla.filas.push_back({*e.estadoFisico, std::nullopt, false, false});
  }
  // And what came with it: settles "the charger was in the bag".
  if (const std::string con = ordenes::textoRecibidoCon(e); !con.empty()) {
    falla.filas.push_back({"Recibido con:", std::nullopt, true, false});
    falla.filas.push_back({con, std::nullopt, false, false});
  }
  r.bloques.push_back(std::move(falla));

  Bloque cifras;
  const double total = ordTotal(o), pagado = abonado(o);
  // An order without a price yet prints no estimate rather than a zero, and when there is no
  // payment either the whole block is dropped below.
  if (total > 0) cifras.filas.push_back(fila("Presupuesto inicial", dinero(total) + " · Bs " + fmt(aBs(total, tasa))));
  if (pagado > 0) cifras.filas.push_back(fila("Abono recibido", dinero(pagado)));
  filasDeReferencias(o, cifras.filas);
  if (!cifras.filas.empty()) r.bloques.push_back(std::move(cifras));
  // The shop's terms, a paragraph a row, and the line the customer signs them on.
  const bool firmado = firmaDelCliente(r, o, "ingreso");
  if (conCondiciones(perfil)) {
    Bloque terminos{Regla::Guiones, 5, 5, 10, "Condiciones del servicio", {}};
    std::string parrafo;
    // The added line break closes the last paragraph through the same branch as the others: "A", a
    // blank line and "B" give two rows, and without it "B" would be lost.
    const std::string todo = *perfil.condiciones + "\n";
    for (char letra : todo) {
      if (letra != '\n') {
        parrafo += letra;
        continue;
      }
      if (!texto::vacio(parrafo)) terminos.filas.push_back({std::string(texto::recortar(parrafo)), std::nullopt});
      parrafo.clear();
    }
    // The terms print in both cases, but the line to sign on is needed only when no signature was
    // drawn; the row with a single blank leaves room above it.
    if (!firmado) {
      terminos.filas.push_back({" ", std::nullopt});
      terminos.filas.push_back({kLineaDeFirma, std::nullopt});
    }
    r.bloques.push_back(std::move(terminos));
  }
  // The customer asks how the repair goes on WhatsApp, the order already named.
  if (!texto::vacio(perfil.tel.value_or(""))) {
    // The link opens a chat with the shop, not the customer, so it uses the profile's phone.
    // Without one both qr texts stay empty.
    r.qr = enlaceWA(*perfil.tel, "Hola, consulto por mi orden " + o.nro.value_or(""));
    r.qrPie = "Escanea para preguntar por tu equipo";
  }
  return r;
}

// Gathers the short texts of a device's label. Serial and promised date are optional, and their
// fields stay empty when the order lacks them.
Etiqueta etiquetaDe(const Orden& o) {
  const Cliente& c = clienteDe(o);
  const Equipo& e = equipoDe(o);
  const Tipo& t = tipoDe(e.tipo.value_or(""));
  Etiqueta x;
  x.nro = o.nro.value_or("");
  x.cliente = c.nombre.value_or("");
  x.tel = c.tel.value_or("");
  x.equipo = texto::aislado(e.marca.value_or("")) + " " + texto::aislado(e.modelo.value_or(""));
  if (!e.serial.value_or("").empty()) x.codigo = std::string(t.idLabel) + ": " + *e.serial;
  x.recibido = "Recibido " + tiempo::fechaCorta(o.ts.value_or(0));
  // Day and month without zeros or year, so the 5th of March reads "5/3" and both dates share one
  // short line.
  const auto diaMes = [](double ms) {
    const auto f = tiempo::local(ms);
    return std::to_string(f.dia) + "/" + std::to_string(f.mes);
  };
  // Starts as the reception date in full and is replaced by the short pair only when a delivery
  // was promised, so it is never empty.
  x.fechas = x.recibido;
  if (auto p = promesaDe(o)) {
    x.promesa = "Entrega " + tiempo::fechaCorta(*p);
    x.fechas = "Rec. " + diaMes(o.ts.value_or(0)) + " · Ent. " + diaMes(*p);
  }
  // The code holds the bare order number, unlike the one on the reception receipt, which holds a
  // chat link.
  x.qr = x.nro;
  return x;
}

// Phone, serial and promised date go through txtONulo because an order may lack them; the other
// fields are written as text even when empty.
std::string aJson(const Etiqueta& e) {
  return json::Objeto()
      .txt("nro", e.nro)
      .txt("cliente", e.cliente)
      .txtONulo("tel", e.tel)
      .txt("equipo", e.equipo)
      .txtONulo("codigo", e.codigo)
      .txt("recibido", e.recibido)
      .txtONulo("promesa", e.promesa)
      .txt("fechas", e.fechas)
      .txt("qr", e.qr)
      .fin();
}

// ahora is the printing time and gives the "Entregado" row. It also stands in as the start of the
// warranty while the order has no delivery time of its own.
Recibo ReciboEntrega(const Orden& o, const Perfil& perfil, double tasa, double garantiaDias, double ahora) {
  Recibo r = marco(perfil, "Recibo de servicio",
                   "Garantía del trabajo: " + json::numero(garantiaDias) + " días. ¡Gracias por su confianza!");
  const Equipo& e = equipoDe(o);
  Bloque datos;
  datos.filas = {fila("Orden", o.nro.value_or(""), true), fila("Cliente", clienteDe(o).nombre.value_or(""))};
  filaDoc(clienteDe(o), datos.filas);
  datos.filas.insert(datos.filas.end(), {fila("Equipo", texto::aislado(e.marca.value_or("")) + " " +
                                                            texto::aislado(e.modelo.value_or(""))),
                                         fila("Entregado", tiempo::fechaCorta(ahora))});
  // The paper of the delivery: its warranty runs from the day it was delivered (today,
  // when it is printed as the order is handed over).
  if (const auto fin = ordenes::finDeGarantia(o.entregadoTs.value_or(ahora), garantiaDias))
    datos.filas.push_back(fila("Garantía hasta", tiempo::fechaCorta(*fin)));
  r.bloques.push_back(std::move(datos));

  // An order with no labour lines gets no heading for them, and the same goes for the parts below.
  if (!moDe(o).empty()) {
    Bloque mo{Regla::Guiones, 5, 4, 12, "MANO DE OBRA", {}};
    for (const auto& l : moDe(o)) mo.filas.push_back(fila(l.desc.value_or(""), dinero(l.precio.value_or(0))));
    r.bloques.push_back(std::move(mo));
  }
  if (!repDe(o).empty()) {
    Bloque rep{Regla::Guiones, 5, 4, 12, "REPUESTOS", {}};
    for (const auto& l : repDe(o)) {
      // The row shows the price of the whole line, not of one unit: a price of 12.5 with quantity
      // 3 gives a name ending in " x3" and 37.5 dollars. Quantities of 1 or less leave the name
      // unmarked but still multiply the price.
      const double q = cantidadDe(l);
      std::string nombre = l.name.value_or("");
      if (q > 1) nombre += " x" + json::numero(q);
      rep.filas.push_back(fila(nombre, dinero(l.precio.value_or(0) * q)));
    }
    r.bloques.push_back(std::move(rep));
  }
  const double total = ordTotal(o), pagado = abonado(o), debe = saldo(o);
  Bloque cuenta{Regla::Solida, 6, 5, 12, {}, {}};
  cuenta.filas.push_back(fila("TOTAL", dinero(total), true, true));
  // Uses the rate handed in for this printing, whereas the payment rows below keep the rate of
  // each payment.
  cuenta.filas.push_back(fila("Equivale a", "Bs " + fmt(aBs(total, tasa))));
  if (pagado > 0) cuenta.filas.push_back(fila("Abonado", "− $" + fmt(pagado)));
  filasDeReferencias(o, cuenta.filas);
  // One of the two always closes the account: a balance above zero is shown as pending, and zero
  // or less reads as paid in full.
  cuenta.filas.push_back(debe > 0 ? fila("SALDO PENDIENTE", dinero(debe), true) : fila("Cuenta", "CANCELADA ✓", true));
  r.bloques.push_back(std::move(cuenta));
  // The signature call must come first in the condition: it stores the drawn signature in the
  // receipt even for a shop without terms. The line for signing by hand needs both no signature
  // and some terms.
  if (!firmaDelCliente(r, o, "entrega") && conCondiciones(perfil))
    r.bloques.push_back({Regla::Ninguna, 14, 0, 10, {}, {{kLineaDeFirma, std::nullopt}}});
  return r;
}

// The count: each method in the money it came in, what was paid out of it, then the
// drawer's cash expected and, when counted, the count and its difference.
static void agregarArqueo(Recibo& r, const caja::Arqueo& a) {
  Bloque metodos{Regla::Guiones, 5, 4, 12, "ARQUEO POR MÉTODO", {}};
  for (const auto& m : a.metodos) {
    const std::string nombre(nombreDePago(m.clave));
    // A method with dollars and bolivars gets two rows, the second labelled "  en Bs"; one with
    // only bolivars gets a single row under its own name. With neither, a zero in dollars is shown
    // so that the method, and any expense below it, still has a row to belong to.
    const bool enDolares = m.usd != 0 || m.bs == 0;
    if (enDolares) metodos.filas.push_back(fila(nombre, dinero(m.usd)));
    if (m.bs != 0) metodos.filas.push_back(fila(enDolares ? "  en Bs" : nombre, "Bs " + fmt(m.bs)));
    if (m.gastos != 0) metodos.filas.push_back(fila("  gastos", "− $" + fmt(m.gastos)));
  }
  if (!metodos.filas.empty()) r.bloques.push_back(std::move(metodos));
  const bool hayEfectivo = a.efectivoUsd() != 0 || a.efectivoBs() != 0;
  // No cash expected and none counted means no drawer block. A count of zero is still a count,
  // since contado tells an absent figure from a 0, and it does print.
  if (!hayEfectivo && !a.contado.usd && !a.contado.bs) return;
  Bloque cajon{Regla::Guiones, 5, 4, 12, "EFECTIVO EN CAJA", {}};
  cajon.filas.push_back(fila("Esperado $", dinero(a.efectivoUsd())));
  if (a.contado.usd) {
    cajon.filas.push_back(fila("Contado $", dinero(*a.contado.usd)));
    // The counted amount goes first and the expected one second, in both currencies; swapping them
    // would turn a shortage into a surplus.
    cajon.filas.push_back(fila("Diferencia $", caja::diferencia(*a.contado.usd, a.efectivoUsd(), "$"), true));
  }
  // The bolivar rows appear when some are expected or were counted, whereas the dollar expectation
  // is printed whenever the block is.
  if (a.efectivoBs() != 0 || a.contado.bs) cajon.filas.push_back(fila("Esperado Bs", "Bs " + fmt(a.efectivoBs())));
  if (a.contado.bs) {
    cajon.filas.push_back(fila("Contado Bs", "Bs " + fmt(*a.contado.bs)));
    cajon.filas.push_back(fila("Diferencia Bs", caja::diferencia(*a.contado.bs, a.efectivoBs(), "Bs"), true));
  }
  r.bloques.push_back(std::move(cajon));
}

// Prints the figures as they come in c and computes no totals, so a closing kept earlier comes out
// with its own numbers. The optional parts are the dates, the references and the count.
Recibo ReciboCierreTaller(const ResumenCierre& c, const Perfil& perfil) {
  Recibo r = marco(perfil, "Cierre · " + c.periodo, "Documento interno del taller.");
  Bloque datos;
  // A start of 0 means that the caller gave none, and the paper then has no day or month row.
  if (c.desde > 0) {
    // The choice between day and month below rests on the exact texts "Este mes" and "Mes" in
    // periodo. Changing that wording where the period is named would make a month's closing print
    // as the single day it starts on.
    const tiempo::Fecha d = tiempo::local(c.desde);
    // A month's paper ("Este mes", or "Mes" once that month is over) names its month.
    datos.filas.push_back(c.periodo != "Este mes" && c.periodo != "Mes"
                              ? fila("Día", tiempo::fechaCorta(c.desde))
                              : fila("Mes", std::string(tiempo::mesLargo(d.mes)) + " " + std::to_string(d.anio)));
  }
  // Printed apart from the printing time, so a closing printed again later shows both moments.
  if (c.generado > 0) datos.filas.push_back(fila("Generado", tiempo::fechaHora(c.generado)));
  if (c.impreso > 0) datos.filas.push_back(fila("Impreso", tiempo::fechaHora(c.impreso)));
  // These rows are printed even at zero. Costs and expenses are expected as positive amounts; the
  // minus sign is part of the text.
  datos.filas.insert(datos.filas.end(),
                     {fila("Órdenes entregadas", json::numero(c.entregas)), fila("Mano de obra", dinero(c.totMO)),
                      fila("Repuestos (venta)", dinero(c.totRep)), fila("Costo de repuestos", "− $" + fmt(c.costoRep)),
                      fila("Gastos del período", "− $" + fmt(c.gastos))});
  r.bloques.push_back(std::move(datos));
  Bloque neta{Regla::Solida, 5, 4, 12, {}, {fila("GANANCIA NETA", dinero(c.neta), true, true)}};
  r.bloques.push_back(std::move(neta));
  Bloque cobro{Regla::Guiones, 5, 4, 12, "COBRADO POR MÉTODO", {}};
  for (const auto& [metodo, monto] : c.porMetodo) cobro.filas.push_back(fila(metodo, dinero(monto)));
  // The total is the figure in c, not a sum of the rows above, so whoever fills c must keep the
  // two in step.
  cobro.filas.push_back(fila("Total cobrado", dinero(c.cobrado), true));
  r.bloques.push_back(std::move(cobro));
  if (!c.referencias.empty()) {
    Bloque refs{Regla::Guiones, 5, 4, 12, "REFERENCIAS", {}};
    for (const auto& [label, valor] : c.referencias) refs.filas.push_back(fila(label, valor));
    r.bloques.push_back(std::move(refs));
  }
  // Without a count, as in the closing of a month, the paper ends with the rows before it.
  if (c.arqueo) agregarArqueo(r, *c.arqueo);
  return r;
}

std::string aJson(const Recibo& r) {
  using json::Lista;
  using json::Objeto;
  Lista bloques;
  for (const auto& b : r.bloques) {
    Lista filas;
    for (const auto& f : b.filas) {
      // A missing value is written as null and an empty one as an empty text, which keeps a
      // paragraph distinct from a labelled row with nothing filled in.
      Objeto o;
      o.txt("label", f.label);
      if (f.valor)
        o.txt("valor", *f.valor);
      else
        o.nulo("valor");
      filas.raw(o.si("negrita", f.negrita).si("grande", f.grande).fin());
    }
    Objeto o;
    // These three words are the contract with whoever draws the paper; a rule that is neither
    // dashed nor solid goes out as "ninguna".
    o.txt("regla", b.regla == Regla::Guiones  ? "guiones"
                   : b.regla == Regla::Solida ? "solida"
                                              : "ninguna")
        .num("arriba", b.arriba)
        .num("abajo", b.abajo)
        .num("tam", b.tam);
    if (b.cabeza)
      o.txt("cabeza", *b.cabeza);
    else
      o.nulo("cabeza");
    // The rows are closed before their block and the blocks before the receipt, since raw inserts
    // text that must already be finished JSON.
    bloques.raw(o.raw("filas", filas.fin()).fin());
  }
  return Objeto()
      // The line stands in for a signature image the store no longer has.
      .raw("firma", r.firma.empty()
                        ? "null"
                        : Objeto().txt("imagen", r.firma).txt("nombre", r.firmante).txt("linea", kLineaDeFirma).fin())
      .txtONulo("qr", r.qr)
      .txtONulo("qrPie", r.qrPie)
      .txt("nombre", r.nombre)
      .txtONulo("logo", r.logo)
      .txtONulo("rif", r.rif)
      .txtONulo("dir", r.dir)
      .txtONulo("contacto", r.contacto)
      .txt("titulo", r.titulo)
      .txt("pie", r.pie)
      .raw("bloques", bloques.fin())
      .fin();
}

}  // namespace vora::documentos
