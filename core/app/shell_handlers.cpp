// The shell's calls: its whole view in one answer, and the operations that change it.

#include "app/app.h"
#include "app/args.h"
#include "app/nav.h"
#include "app/portada.h"
#include "json/objeto.h"
#include "app/registro.h"
#include "json/json.h"
#include "ordenes/historial.h"
#include "store/claves.h"
#include "store/fusion.h"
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

// A value as the history tells it: a text without its quotes, nothing as "(nada)".
std::string legible(const std::string& valor) {
  if (valor.empty()) return "(nada)";
  if (auto d = json::parse(valor); d && d->IsString()) return "«" + std::string(d->GetString()) + "»";
  return valor;
}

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
    auto anotar = [&choques](const std::vector<ChoqueEn>& cs) {
      for (const auto& c : cs)
        choques.raw(json::Objeto()
                        .num("orden", c.orden)
                        .txt("clave", c.clave)
                        .txt("ruta", c.choque.ruta)
                        .txt("mio", c.choque.mio)
                        .txt("suyo", c.choque.suyo)
                        .fin());
    };
    if (a.IsObject() && a.HasMember("fusionar")) anotar(fusionarOrdenes(app, a["fusionar"]).choques);
    if (a.IsObject() && a.HasMember("claves") && a["claves"].IsArray())
      for (const auto& k : a["claves"].GetArray()) {
        const Recibido f = fusionarClave(app, args::texto(k, "clave"), args::texto(k, "base"), args::texto(k, "suyo"));
        recargar = recargar || f.recargar;
        anotar(f.choques);
      }
    if (const std::string clave = args::texto(a, "clave"); !clave.empty())
      recargar = recibirClave(app, clave, args::texto(a, "texto")).recargar;
    return Resultado::valor(json::Objeto().si("recargar", recargar).raw("choques", choques.fin()).fin());
  });
  // The owner picked one of the two values a member got on two PCs at once: it is
  // set, and on an order the history keeps the other.
  r.agregar("app/store/elegir", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const std::string ruta = args::texto(a, "ruta"), valor = args::texto(a, "valor"), otro = args::texto(a, "otro");
    if (const std::string clave = args::texto(a, "clave"); !clave.empty()) {
      const auto nuevo = fusion::poner(app.store().raw(clave).value_or(""), ruta, valor);
      if (!nuevo) return Resultado::error("lugar desconocido");
      recibirClave(app, clave, *nuevo);
      return Resultado::valor("true");
    }
    bool puesto = false;
    const double ahora = app.ahora();
    app.upd(args::numero(a, "orden"), [&](Orden& o) {
      const auto nuevo = fusion::poner(json::aTexto(o), ruta, valor);
      auto doc = nuevo ? json::parse(*nuevo) : std::nullopt;
      Orden elegida{};
      if (!doc || !json::leer(*doc, elegida)) return false;
      o = std::move(elegida);
      Evento e = ordenes::evento("choque", ahora);
      e.texto = "Cambió en dos equipos a la vez (" + ruta + "): quedó " + legible(valor) + "; el otro valor era " +
                legible(otro) + ".";
      ordenes::anotar(o, {e});
      puesto = true;
      return true;
    });
    return puesto ? Resultado::valor("true") : Resultado::error("orden desconocida");
  });
  r.agregar("app/store/copiaDeRechazo", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    app.store().copiaDeRechazo(args::booleano(a, "hecha"));
    return Resultado::valor("null");
  });
}

}  // namespace vora
