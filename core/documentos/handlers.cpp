// The customer documents: an order's WhatsApp address and the three receipts.

#include <cmath>

#include "app/app.h"
#include "app/args.h"
#include "app/registro.h"
#include "caja/arqueo.h"
#include "caja/balance.h"
#include "documentos/recibos.h"
#include "documentos/whatsapp.h"
#include "json/json.h"
#include "json/objeto.h"
#include "ordenes/lista.h"
#include "store/claves.h"
#include "text/texto.h"
#include "time/calendario.h"

namespace vora {

namespace {

const Orden* orden(App& app, const rapidjson::Value& a) {
  const auto i = app.posicionDe(args::numero(a, "id"));
  return i ? &app.ordenes.valor()[*i] : nullptr;
}

// The closing's figures, from a kept record or from this moment's balance.
template <typename Cifras>
void cifrasDe(const Cifras& f, documentos::ResumenCierre& c) {
  c.entregas = f.entregas;
  c.totMO = f.totMO;
  c.totRep = f.totRep;
  c.costoRep = f.costoRep;
  c.gastos = f.gastos;
  c.neta = f.neta;
  c.cobrado = f.cobrado;
}

documentos::ResumenCierre resumen(const rapidjson::Value& a) {
  documentos::ResumenCierre r;
  r.periodo = args::texto(a, "periodo");
  r.entregas = args::numero(a, "entregas");
  r.totMO = args::numero(a, "totMO");
  r.totRep = args::numero(a, "totRep");
  r.costoRep = args::numero(a, "costoRep");
  r.gastos = args::numero(a, "gastos");
  r.neta = args::numero(a, "neta");
  r.cobrado = args::numero(a, "cobrado");
  r.desde = args::numero(a, "desde");
  if (a.IsObject() && a.HasMember("porMetodo") && a["porMetodo"].IsArray())
    for (const auto& m : a["porMetodo"].GetArray())
      r.porMetodo.emplace_back(args::texto(m, "name"), args::numero(m, "monto"));
  return r;
}

}  // namespace

void registrarDocumentos(Registro& r) {
  r.agregar("documentos/whatsapp", [](const rapidjson::Value& a, App& app) {
    const Orden* o = orden(app, a);
    if (!o) return Resultado::error("orden desconocida");
    const std::string texto = documentos::waMensajeQueCabe(*o, app.perfil.valor(), app.bcv());
    return Resultado::valor(json::Objeto()
                                .txt("texto", texto)
                                .txt("url", documentos::enlaceWA(clienteDe(*o).tel.value_or(""), texto))
                                .fin());
  });
  // A chat with nothing typed (or a given text), for a bare phone number.
  r.agregar("documentos/whatsappTel", [](const rapidjson::Value& a, App&) {
    return Resultado::valor(json::texto(documentos::enlaceWA(args::texto(a, "tel"), args::texto(a, "texto"))));
  });
  r.agregar("documentos/reciboOrden", [](const rapidjson::Value& a, App& app) {
    const Orden* o = orden(app, a);
    if (!o) return Resultado::error("orden desconocida");
    return Resultado::valor(documentos::aJson(documentos::ReciboOrden(*o, app.perfil.valor(), app.bcv())));
  });
  r.agregar("documentos/reciboEntrega", [](const rapidjson::Value& a, App& app) {
    const Orden* o = orden(app, a);
    if (!o) return Resultado::error("orden desconocida");
    return Resultado::valor(documentos::aJson(
        documentos::ReciboEntrega(*o, app.perfil.valor(), app.bcv(), app.cfg.valor().garantia(), app.ahora())));
  });
  // The receipt roll the shop prints on: its width and what its head prints of it.
  r.agregar("documentos/papel", [](const rapidjson::Value&, App& app) {
    const PapelRecibo& p = papelRecibo(app.cfg.valor());
    return Resultado::valor("{\"ancho\":" + json::numero(p.ancho) + ",\"util\":" + json::numero(p.util) + "}");
  });
  r.agregar("documentos/etiqueta", [](const rapidjson::Value& a, App& app) {
    const Orden* o = orden(app, a);
    if (!o) return Resultado::error("orden desconocida");
    return Resultado::valor(documentos::aJson(documentos::etiquetaDe(*o)));
  });
  // A kept closing printed again with the figures it was generated with: its day, the
  // moment it was generated and the moment of this printing.
  r.agregar("documentos/reciboCierreGuardado", [](const rapidjson::Value& a, App& app) {
    const auto cierres = caja::cierresGuardados(app.store().raw(claves::kCierres));
    const double i = args::numero(a, "i", -1);
    if (!(i >= 0 && i < static_cast<double>(cierres.size()))) return Resultado::error("cierre desconocido");
    const auto& g = cierres[static_cast<size_t>(i)];
    documentos::ResumenCierre c;
    c.periodo = tiempo::fechaCorta(g.ts);
    c.desde = tiempo::inicioDia(g.ts);
    c.generado = g.ts;
    c.impreso = app.ahora();
    cifrasDe(g, c);
    if (!g.arqueo.metodos.empty() || g.arqueo.contado.usd || g.arqueo.contado.bs) c.arqueo = g.arqueo;
    // Its money by method and its references as its paper showed them.
    c.porMetodo = g.porMetodo;
    c.referencias = g.referencias;
    return Resultado::valor(documentos::aJson(documentos::ReciboCierreTaller(c, app.perfil.valor())));
  });
  // The closing's paper. Asked for by period ("hoy" or "mes") and the first moment of
  // the one the screen shows ("desde"), its figures are that period's: a page left open
  // past midnight prints the day it shows, under that day's date, never another's
  // figures under it. It names its day and the moment it was printed.
  r.agregar("documentos/reciboCierre", [](const rapidjson::Value& a, App& app) {
    const double ahora = app.ahora();
    const std::string periodo = args::texto(a, "periodo");
    documentos::ResumenCierre c;
    if (periodo == "hoy" || periodo == "mes") {
      std::optional<double> pedido;
      if (a.IsObject() && a.HasMember("desde") && a["desde"].IsNumber()) pedido = a["desde"].GetDouble();
      c.desde = caja::inicioMostrado(ahora, periodo, pedido);
      const double hasta = caja::finDelPeriodo(c.desde, periodo, ahora);
      // A period already over (the screen was left open past its end) is named by its date.
      const bool actual = hasta == HUGE_VAL;
      c.periodo = periodo == "hoy" ? (actual ? "Hoy" : tiempo::fechaCorta(c.desde)) : (actual ? "Este mes" : "Mes");
      const auto f = caja::figuras(app.ordenes.valor(), app.gastos.valor(), c.desde, hasta);
      cifrasDe(f, c);
      for (const auto& [nombre, monto] : f.porMetodo) c.porMetodo.emplace_back(std::string(nombre), monto);
      if (periodo == "hoy") {
        // The day's, as its figures are (a month's would fill a roll).
        c.referencias = documentos::referenciasDePagos(app.ordenes.valor(), c.desde, hasta);
        c.arqueo = caja::arqueo(app.ordenes.valor(), app.gastos.valor(), c.desde, app.bcv(), hasta);
        c.arqueo->contado = {caja::leerContado(args::texto(a, "contadoUsd")),
                             caja::leerContado(args::texto(a, "contadoBs"))};
      }
    } else {
      c = resumen(a);
    }
    c.impreso = ahora;
    return Resultado::valor(documentos::aJson(documentos::ReciboCierreTaller(c, app.perfil.valor())));
  });
}

}  // namespace vora
