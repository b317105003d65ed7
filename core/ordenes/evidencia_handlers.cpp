// The calls of what settles a claim later: the device's photos and the customer's
// signatures, taken from the intake and the detail.

#include "app/app.h"
#include "app/args.h"
#include "app/registro.h"
#include "json/objeto.h"
#include "ordenes/firmas.h"
#include "ordenes/fotos.h"
#include "ordenes/historial.h"

namespace vora {

namespace {
ordenes::Trazo trazoDe(const rapidjson::Value& a) {
  return {args::numero(a, "largo"), args::numero(a, "ancho"), args::numero(a, "alto")};
}
}  // namespace

void registrarEvidencia(Registro& r) {
  // A photo more, from the detail; true when the order had room for it.
  r.agregar("ordenes/fotos/agregar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const std::string foto = args::texto(a, "foto"), grande = args::texto(a, "grande");
    const double ahora = app.ahora();
    const bool hecho = app.upd(args::numero(a, "id"), [&](Orden& o) {
      auto e = ordenes::agregarFoto(o, foto, grande, ahora);
      if (e) ordenes::anotar(o, {std::move(*e)});
      return e.has_value();
    });
    return Resultado::valor(hecho ? "true" : "false");
  });
  r.agregar("ordenes/fotos/quitar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const double i = args::numero(a, "indice", -1);
    const double ahora = app.ahora();
    const bool hecho =
        i >= 0 && i < static_cast<double>(ordenes::kMaxFotos) && app.upd(args::numero(a, "id"), [&](Orden& o) {
          auto e = ordenes::quitarFoto(o, static_cast<size_t>(i), ahora);
          if (e) ordenes::anotar(o, {std::move(*e)});
          return e.has_value();
        });
    return Resultado::valor(hecho ? "true" : "false");
  });
  // The pad asks before it hands a drawing over: {"problema": why not, or null}.
  r.agregar("ordenes/firma/revisar", [](const rapidjson::Value& a, App&) {
    const auto p = ordenes::problemaDeFirma(trazoDe(a), static_cast<size_t>(args::numero(a, "bytes")));
    return Resultado::valor(json::Objeto().txtONulo("problema", p.value_or("")).fin());
  });
  // A signature on an order that exists already (the delivery, or an intake signed
  // after the order was made): {"problema"} when the drawing is refused.
  r.agregar("ordenes/firmar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const std::string imagen = args::texto(a, "firma"), momento = args::texto(a, "momento");
    if (auto p = ordenes::problemaDeFirma(trazoDe(a), imagen.size()))
      return Resultado::valor(json::Objeto().txt("problema", *p).fin());
    const double ahora = app.ahora();
    const bool hecho = app.upd(args::numero(a, "id"), [&](Orden& o) {
      auto e = ordenes::firmar(o, momento, imagen, ahora);
      if (e) ordenes::anotar(o, {std::move(*e)});
      return e.has_value();
    });
    return Resultado::valor(json::Objeto().nulo("problema").si("firmado", hecho).fin());
  });
}

}  // namespace vora
