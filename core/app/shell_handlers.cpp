// The shell's calls: its whole view in one answer, and the operations that change it.

#include "app/app.h"
#include "app/args.h"
#include "app/nav.h"
#include "app/portada.h"
#include "json/objeto.h"
#include "app/registro.h"
#include "json/json.h"
#include "store/claves.h"
#include "store/recibir.h"
#include "time/plazo.h"

namespace vora {

namespace {

constexpr const char* kLineaLleno =
    "Almacenamiento lleno: tus últimos cambios están solo en la copia de seguridad. Libera espacio para seguir "
    "guardando.";
// The backup failed as well (the disk itself is full): the change lives only on the screen.
constexpr const char* kLineaLlenoSinCopia =
    "Almacenamiento lleno y sin espacio para la copia de seguridad: tus últimos cambios aún no están guardados. "
    "Libera espacio en el disco y se guardarán solos; no cierres el programa hasta entonces.";

}  // namespace

std::string vistaDelShell(App& app, bool alArrancar) {
  const bool oscuro = app.theme.valor() == "dark";
  // A start opens on the home screen, locked, with nothing refused yet.
  const std::string screen = alArrancar ? "home" : app.screen();
  const bool unlocked = !alArrancar && app.unlocked();
  const EntradaNav* actual = entradaNav(screen);
  std::string o = "{";
  o += "\"primerUso\":" + std::string(app.primerUso() ? "true" : "false");
  o += ",\"theme\":" + json::texto(app.theme.valor());
  o += ",\"temaBoton\":{\"icon\":" + json::texto(oscuro ? "sun" : "moon") +
       ",\"label\":" + json::texto(oscuro ? "Modo claro" : "Modo oscuro") + "}";
  o += ",\"marca\":" + json::texto(app.marca());
  o += ",\"nombreNeg\":" + json::texto(app.nombreNeg());
  o += ",\"bcv\":" + json::numero(app.bcv());
  o += ",\"unlocked\":" + std::string(unlocked ? "true" : "false");
  o += ",\"screen\":" + json::texto(screen);
  o += ",\"titulo\":" + json::texto(actual->label);
  const bool cerrada = actual->protegido && !unlocked;
  o += ",\"bloqueada\":" + std::string(cerrada ? "true" : "false");
  o += ",\"tituloBloqueo\":" + json::texto("Entrar a " + std::string(actual->label));
  // Until the refused changes are stored, a quiet line says where they are.
  const Store& store = app.store();
  o += ",\"lleno\":" + std::string(alArrancar || store.sinGuardar().empty()
                                       ? "null"
                                       : json::texto(store.copiaFallida() ? kLineaLlenoSinCopia : kLineaLleno));
  o += ",\"nav\":[";
  bool primero = true;
  for (const auto& e : NAV) {
    if (!primero) o += ',';
    primero = false;
    o += "{\"id\":" + json::texto(e.id) + ",\"label\":" + json::texto(e.label) + ",\"icon\":" + json::texto(e.icon) +
         ",\"candado\":" + (e.protegido && !unlocked ? "true" : "false") + "}";
  }
  o += "]}";
  return o;
}

namespace {
std::string vista(App& app) { return vistaDelShell(app, false); }
}  // namespace

void registrarShell(Registro& r) {
  r.agregar("app/vista", [](const rapidjson::Value&, App& app) { return Resultado::valor(vista(app)); });
  r.agregar("app/ir", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    if (!app.go(args::texto(a, "id"))) return Resultado::error("pantalla desconocida");
    return Resultado::valor(vista(app));
  });
  r.agregar("app/tema", Accion::cambia, [](const rapidjson::Value&, App& app) {
    app.toggleTheme();
    return Resultado::valor(vista(app));
  });
  r.agregar("app/bcv", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    if (!app.updateBcv(args::numero(a, "valor"))) return Resultado::error("tasa inválida");
    return Resultado::valor(vista(app));
  });
  r.agregar("app/bloquear", Accion::cambia, [](const rapidjson::Value&, App& app) {
    app.bloquear();
    return Resultado::valor(vista(app));
  });
}

void registrarPortada(Registro& r) {
  // What the first screen of a start would show now, with the moments between which
  // it holds: kept with each batch, the next start draws it before the store is read.
  r.agregar("app/portada", [](const rapidjson::Value& a, App& app) {
    const double cuantas = args::numero(a, "cuantas", 60);
    const size_t n = cuantas > 0 ? static_cast<size_t>(std::min(cuantas, 1e9)) : 0;
    const std::string inicio = vistaDeInicio(app, n);  // works out the figures' moments first
    const auto [desde, hasta] = app.inicioGuardado.vigencia();
    return Resultado::valor(json::Objeto()
                                .num("desde", desde)
                                .num("hasta", hasta)
                                .raw("vista", vistaDelShell(app, true))
                                .raw("inicio", inicio)
                                .fin());
  });
}

void registrarStore(Registro& r) {
  // Idle work after the first screen, and after an order is created: the lists get
  // ready for their first change, in slices of `ms` (true once done; the orders' own
  // views have theirs, see ordenes/handlers.cpp).
  r.agregar("app/store/preparar", [](const rapidjson::Value& a, App& app) {
    const Plazo plazo = Plazo::de(args::numero(a, "ms", -1));
    const bool listo = app.ordenes.preparar(plazo) && app.repuestos.preparar(plazo) && app.trabajos.preparar(plazo);
    return Resultado::valor(listo ? "true" : "false");
  });
  // The durable store found, after accepting it, that a write could not be kept.
  // Space may have been freed: the refused changes are tried again.
  r.agregar("app/store/reintentar", Accion::cambia, [](const rapidjson::Value&, App& app) {
    app.store().reintentar();
    return Resultado::valor("null");
  });
  // Another PC's changes, from the shop's server: {"recargar": true} when they touch a
  // key this page cannot take in place (it then reads the store anew).
  r.agregar("app/store/recibir", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    bool recargar = false;
    json::Lista choques;
    if (a.IsObject() && a.HasMember("ordenes")) recibirOrdenes(app, a["ordenes"]);
    if (a.IsObject() && a.HasMember("fusionar"))
      for (const auto& c : fusionarOrdenes(app, a["fusionar"]).choques)
        choques.raw(json::Objeto().txt("ruta", c.ruta).txt("mio", c.mio).txt("suyo", c.suyo).fin());
    if (const std::string clave = args::texto(a, "clave"); !clave.empty())
      recargar = recibirClave(app, clave, args::texto(a, "texto")).recargar;
    return Resultado::valor(json::Objeto().si("recargar", recargar).raw("choques", choques.fin()).fin());
  });
  r.agregar("app/store/copiaDeRechazo", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    app.store().copiaDeRechazo(args::booleano(a, "hecha"));
    return Resultado::valor("null");
  });
}

}  // namespace vora
