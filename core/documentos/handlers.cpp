// The customer documents: an order's WhatsApp address and the three receipts.

#include "app/app.h"
#include "app/args.h"
#include "app/registro.h"
#include "documentos/recibos.h"
#include "documentos/whatsapp.h"
#include "json/json.h"
#include "json/objeto.h"
#include "ordenes/lista.h"

namespace vora {

namespace {

const Orden* orden(App& app, const rapidjson::Value& a) {
  const auto i = app.posicionDe(args::numero(a, "id"));
  return i ? &app.ordenes.valor()[*i] : nullptr;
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
  r.agregar("documentos/reciboCierre", [](const rapidjson::Value& a, App& app) {
    return Resultado::valor(documentos::aJson(documentos::ReciboCierreTaller(resumen(a), app.perfil.valor())));
  });
}

}  // namespace vora
