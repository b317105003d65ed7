// The administration's calls: its view, the edits of the profile, pricing, jobs
// and rate, the reset, the PIN card and the folder copy's card.

#include <algorithm>
#include <cmath>
#include <iterator>

#include "admin/carpeta.h"
#include "admin/configuracion.h"
#include "admin/pin.h"
#include "app/app.h"
#include "app/args.h"
#include "app/registro.h"
#include "ordenes/tecnicos.h"
#include "domain/catalogos.h"
#include "domain/dinero.h"
#include "json/json.h"
#include "json/objeto.h"
#include "store/sobre.h"

namespace vora {

namespace {

using json::numero;
using json::texto;

// The words the page receives for each state. SinCambios leaves the switch and shares the final
// return, which also gives the function a value on every path.
const char* nombreEstado(admin::EstadoTasa e) {
  switch (e) {
    case admin::EstadoTasa::Guardada:
      return "guardada";
    case admin::EstadoTasa::Guardar:
      return "guardar";
    case admin::EstadoTasa::SinCambios:
      break;
  }
  return "sinCambios";
}

// Builds the whole administration view by hand as one JSON object. Texts pass through json::texto,
// which adds the quotes; numbers meant for input fields are sent as text as well, while positions
// and paper widths stay bare numbers. The order of the pieces matters only for the opening and
// closing brackets, so a new field must go between complete values.
std::string vistaAdmin(App& app) {
  const Perfil& p = app.perfil.valor();
  const Config& c = app.cfg.valor();
  std::string o = "{\"perfil\":{";
  o += "\"nombre\":" + texto(p.nombre.value_or(""));
  o += ",\"rif\":" + texto(p.rif.value_or(""));
  o += ",\"tel\":" + texto(p.tel.value_or(""));
  o += ",\"dir\":" + texto(p.dir.value_or(""));
  o += ",\"ig\":" + texto(p.ig.value_or(""));
  o += "},\"condiciones\":" + texto(p.condiciones.value_or(""));
  o += ",\"condicionesSugeridas\":" + texto(kCondicionesSugeridas);
  o += ",\"logo\":";
  // An empty logo is sent as null, the same as no logo, so the page has one case to test.
  o += p.logo && !p.logo->empty() ? texto(*p.logo) : "null";
  o += ",\"rubros\":[";
  for (size_t i = 0; i < RUBROS.size(); ++i) {
    const auto& r = RUBROS[i];
    if (i) o += ',';
    o += "{\"key\":" + texto(r.key) + ",\"label\":" + texto(std::string(r.emoji) + " " + std::string(r.label)) +
         ",\"elegido\":" + (c.rubro.value_or("") == r.key ? "true" : "false") + "}";
  }
  // json::numero is also what textoCampo falls back to, so a field reads the same here as after an
  // edit that was normalised.
  o += "],\"motor\":{\"tarifaHora\":" + texto(numero(c.tarifa())) + ",\"margenRep\":" + texto(numero(c.margen())) +
       ",\"garantiaDias\":" + texto(numero(c.garantia())) + "}";
  // A sample price worked out from 10 and the current margin, so the page need not repeat the
  // pricing rule.
  o += ",\"ejemplo\":" + texto("$" + fmt(precioRep(10, std::nullopt, c.margen())));
  o += ",\"trabajos\":[";
  const Trabajos& t = app.trabajos.valor();
  for (size_t i = 0; i < t.size(); ++i) {
    if (i) o += ',';
    // "i" is the position that admin/trabajo/precio and admin/trabajo/quitar take back. It holds
    // only while the list is unchanged: after job 0 is removed, the old job 1 is job 0. A job
    // without a price sends an empty text, which keeps it apart from a price of 0.
    o += "{\"i\":" + numero(static_cast<double>(i)) + ",\"name\":" + texto(t[i].name.value_or("")) +
         ",\"precio\":" + texto(t[i].precio ? numero(*t[i].precio) : "") + "}";
  }
  o += "],\"bcv\":" + texto(numero(app.bcv()));
  o += ",\"tasa\":" + tasa::aJson(app.lineaTasa()) + ",\"tasas\":[";
  // Read once into a local, since each call to tasasGuardadas parses the stored history again.
  const auto dias = app.tasasGuardadas();
  for (size_t i = 0; i < dias.size(); ++i)
    o += std::string(i ? "," : "") + "{\"fecha\":" + texto(tasa::fechaCorta(dias[i].fecha)) +
         ",\"tasa\":" + texto(fmt(dias[i].tasa)) + "}";
  o += "]";
  o += ",\"ocultarCostos\":" + std::string(c.ocultarCostos.value_or(false) ? "true" : "false");
  o += ",\"tecnicos\":[";
  // value_or returns a temporary here; binding it to a const reference keeps it alive until the
  // function ends, so the loop below may use it.
  const auto& tecnicos = c.tecnicos.value_or(std::vector<std::string>{});
  for (size_t i = 0; i < tecnicos.size(); ++i) o += std::string(i ? "," : "") + texto(tecnicos[i]);
  o += "]";
  o += ",\"papel\":{\"ancho\":" + numero(papelRecibo(c).ancho) + ",\"opciones\":[";
  for (const auto& rollo : PAPELES_RECIBO) {
    // The rolls are a plain array, so comparing addresses with its start tells the first element,
    // which takes no comma.
    if (&rollo != PAPELES_RECIBO) o += ',';
    o += "{\"ancho\":" + numero(rollo.ancho) + ",\"label\":" + texto(rollo.label) + "}";
  }
  // Closes the options list, the "papel" object and the view itself, in that order.
  return o + "]}}";
}

// The word is pasted between quotes without escaping, so pass only fixed words that need none.
std::string resultadoPin(const char* resultado) { return std::string("{\"resultado\":\"") + resultado + "\"}"; }

// Two paths meet here. Creating a PIN goes validar, then the page derives the digest with the
// rounds it was told, then guardar. Entering goes through entrar: a plain PIN is settled there,
// while a digest answers "derivar" and the page returns with the hash to comprobar. Each call
// reads the stored PIN afresh and keeps nothing between steps.
void registrarPin(Registro& r) {
  // Asks the reader and not the raw text, so a stored value it cannot read also leads to "crear".
  r.agregar("admin/pin/forma", [](const rapidjson::Value&, App& app) {
    return Resultado::valor(texto(pin::leer(app.pin()).forma == pin::Forma::Ninguna ? "crear" : "entrar"));
  });
  r.agregar("admin/pin/digitos", [](const rapidjson::Value& a, App&) {
    return Resultado::valor(texto(pin::soloDigitos(args::texto(a, "texto"))));
  });
  // A new PIN's rules; when it passes, how many rounds its digest takes.
  r.agregar("admin/pin/validar", [](const rapidjson::Value& a, App&) {
    // Any form other than "cambiar" counts as creation. The rules are the same for both; only the
    // wording for an obvious PIN differs.
    const auto f = args::texto(a, "forma") == "cambiar" ? pin::Formulario::Cambiar : pin::Formulario::Crear;
    const auto m = pin::validar(args::texto(a, "nuevo"), args::texto(a, "repetido"), f);
    if (m) return Resultado::valor("{\"mensaje\":" + texto(*m) + "}");
    return Resultado::valor("{\"mensaje\":null,\"iteraciones\":" + numero(pin::kIteraciones) + "}");
  });
  // The digest the page computed for a new PIN (or for a plain one that just matched).
  r.agregar("admin/pin/guardar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const std::string sal = args::texto(a, "sal"), hash = args::texto(a, "hash");
    const auto bs = pin::bytesBase64(sal), bh = pin::bytesBase64(hash);
    // Checked before writing because leer takes a digest with a hash of another length as no PIN.
    // In base64, 16 bytes of salt take 24 characters and 32 bytes of hash take 44.
    if (!bs || *bs < 16 || !bh || *bh != 32) return Resultado::error("digest inválido");
    // The rounds written are the constant, not an argument, so the hash must have been derived
    // with the count that validar or entrar reported; otherwise no later entry would match.
    app.cambiarPin(pin::textoDigest(pin::kIteraciones, sal, hash));
    // Only a literal true unlocks; a missing or different value just stores the PIN.
    if (a.HasMember("desbloquear") && a["desbloquear"].IsTrue()) app.desbloquear();
    return Resultado::valor("null");
  });
  // An entry: a plain stored PIN is compared here; a digest needs the page to
  // derive the entry's hash with the stored salt and rounds first.
  r.agregar("admin/pin/entrar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const pin::Guardado g = pin::leer(app.pin());
    switch (g.forma) {
      case pin::Forma::Ninguna:
        return Resultado::valor(resultadoPin("crear"));
      case pin::Forma::Plana:
        // A mismatch returns here, before the unlock below.
        if (!pin::igualesSinAtajos(args::texto(a, "pin"), g.plano)) return Resultado::valor(resultadoPin("mal"));
        app.desbloquear();
        // "rehacer" tells the page to derive a digest from the digits just typed, with these
        // rounds, so that guardar can replace the plain PIN.
        return Resultado::valor(
            "{\"resultado\":\"bien\",\"rehacer\":true,\"iteraciones\":" + numero(pin::kIteraciones) + "}");
      // Nothing is unlocked on this path; the reply below only hands out what the derivation
      // needs.
      case pin::Forma::Digest:
        break;
    }
    return Resultado::valor("{\"resultado\":\"derivar\",\"sal\":" + texto(g.sal) +
                            ",\"iteraciones\":" + numero(g.iteraciones) + "}");
  });
  r.agregar("admin/pin/comprobar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const pin::Guardado g = pin::leer(app.pin());
    // The form test matters: for any other form g.hash is empty, and an empty "hash" argument
    // would compare equal to it.
    const bool bien = g.forma == pin::Forma::Digest && pin::igualesSinAtajos(args::texto(a, "hash"), g.hash);
    if (bien) app.desbloquear();
    return Resultado::valor(resultadoPin(bien ? "bien" : "mal"));
  });
}

// Reads the position argument. Missing, negative, NaN or huge values become the largest size_t,
// which the range checks of the lists refuse. The upper bound keeps the cast within range, and a
// fraction is dropped: 2.9 gives 2.
size_t indice(const rapidjson::Value& a) {
  const double i = args::numero(a, "i", -1);
  return i >= 0 && i < 1e9 ? static_cast<size_t>(i) : static_cast<size_t>(-1);
}

}  // namespace

// Registers the administration's calls by name. Each handler reads its arguments, leaves the rule
// to the admin functions or to App, and answers with finished JSON: texts wrapped by texto, and
// bare true, false or null. An error result is kept for an unknown field or a malformed digest,
// while an ordinary refusal is a value the page can show.
void registrarAdmin(Registro& r) {
  registrarPin(r);
  r.agregar("admin/vista", [](const rapidjson::Value&, App& app) { return Resultado::valor(vistaAdmin(app)); });
  r.agregar("admin/perfil", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    if (!admin::cambiarPerfil(app, args::texto(a, "campo"), args::texto(a, "valor")))
      return Resultado::error("campo desconocido");
    return Resultado::valor("null");
  });
  r.agregar("admin/rubro", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    return Resultado::valor(admin::cambiarRubro(app, args::texto(a, "key")) ? "true" : "false");
  });
  // Each returns what the field shows now.
  r.agregar("admin/motor", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const auto campo = admin::campoMotor(args::texto(a, "campo"));
    if (!campo) return Resultado::error("campo desconocido");
    const std::string t = args::texto(a, "texto");
    // cambiarMotor runs first, as the argument, and returns the number it stored; textoCampo then
    // compares that number with the same typed text. Typing "12." stores 12 and leaves the point
    // in the field.
    return Resultado::valor(texto(admin::textoCampo(t, admin::cambiarMotor(app, *campo, t))));
  });
  r.agregar("admin/trabajo/precio", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const std::string t = args::texto(a, "texto");
    const auto v = admin::cambiarPrecioTrabajo(app, indice(a), t);
    // null means the position is not in the list, so there is no field text to show.
    return Resultado::valor(v ? texto(admin::textoCampo(t, *v)) : "null");
  });
  r.agregar("admin/trabajo/quitar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    return Resultado::valor(admin::quitarTrabajo(app, indice(a)) ? "true" : "false");
  });
  r.agregar("admin/trabajo/agregar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    return Resultado::valor(admin::agregarTrabajo(app, args::texto(a, "name"), args::texto(a, "precio")) ? "true"
                                                                                                         : "false");
  });
  r.agregar("admin/tasa/estado", [](const rapidjson::Value& a, App& app) {
    // Only the page knows that a rate was just saved; the current rate and whether it is behind
    // come from the App.
    const bool reciente = a.HasMember("recienGuardada") && a["recienGuardada"].IsTrue();
    return Resultado::valor(
        texto(nombreEstado(admin::estadoTasa(args::texto(a, "texto"), app.bcv(), reciente, app.lineaTasa().atrasada))));
  });
  // Saves the typed rate; the field then shows the current rate either way.
  r.agregar("admin/tasa/guardar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const auto t = admin::tasaDeTexto(args::texto(a, "texto"));
    // updateBcv runs only for a readable rate and can still refuse one beyond the limit, so both
    // must succeed for "guardada". The rate passed on is already rounded.
    const bool guardada = t && app.updateBcv(*t);
    return Resultado::valor("{\"guardada\":" + std::string(guardada ? "true" : "false") +
                            ",\"texto\":" + texto(numero(app.bcv())) + "}");
  });
  // Only the owner, with the screens unlocked, shows or hides the costs again.
  r.agregar("admin/ocultarCostos", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    // "false" means refused because the screens are locked, not that costs are shown.
    if (!app.unlocked()) return Resultado::valor("false");
    const bool valor = a.IsObject() && a.HasMember("valor") && a["valor"].IsTrue();
    app.cfg.modificar([&](Config& c) {
      // Returning false reports no change when the value is already the one asked for; the call
      // still answers "true", since the wish holds.
      if (c.ocultarCostos.value_or(false) == valor) return false;
      c.ocultarCostos = valor;
      return true;
    });
    return Resultado::valor("true");
  });
  // The shop's technicians: a name added (trimmed, once) or one taken off the list;
  // the orders that name it keep it.
  r.agregar("admin/tecnicos/agregar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const std::string nombre = args::texto(a, "nombre");
    // The answer is whether the list changed, as agregarTecnico reports it through modificar.
    return Resultado::valor(app.cfg.modificar([&](Config& c) { return ordenes::agregarTecnico(c, nombre); }) ? "true"
                                                                                                             : "false");
  });
  r.agregar("admin/tecnicos/quitar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    // The technician is named by position in the list the view sent, so an older view may point at
    // another name.
    const size_t i = indice(a);
    return Resultado::valor(app.cfg.modificar([&](Config& c) { return ordenes::quitarTecnico(c, i); }) ? "true"
                                                                                                       : "false");
  });
  // The receipt roll's width: one of the listed rolls, by the owner.
  r.agregar("admin/anchoPapel", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    const double ancho = args::numero(a, "ancho");
    // Widths are compared exactly, so the page must send back one of the numbers listed in
    // "opciones".
    const bool conocido = std::any_of(std::begin(PAPELES_RECIBO), std::end(PAPELES_RECIBO),
                                      [&](const auto& p) { return p.ancho == ancho; });
    // A locked screen and an unlisted width get the same answer, and neither touches the
    // configuration.
    if (!app.unlocked() || !conocido) return Resultado::valor("false");
    app.cfg.modificar([&](Config& c) {
      // Compared with the width in force, as papelRecibo gives it, so choosing the roll already in
      // use changes nothing.
      if (papelRecibo(c).ancho == ancho) return false;
      c.anchoPapel = ancho;
      return true;
    });
    return Resultado::valor("true");
  });
  r.agregar("admin/reiniciar", [](const rapidjson::Value&, App& app) {
    admin::reiniciar(app);
    return Resultado::valor("null");
  });

  r.agregar("admin/carpeta/frase", [](const rapidjson::Value& a, App&) {
    const auto m = admin::validarFrase(args::texto(a, "frase"), args::texto(a, "repetida"));
    return Resultado::valor(m ? texto(*m) : "null");
  });
  r.agregar("admin/carpeta/vista", [](const rapidjson::Value& a, App& app) {
    // The folder's state arrives as arguments, since core does not look at the disk. Missing
    // values keep the struct's defaults: no folder, no key, but available and present, so the card
    // warns only when told outright that something is wrong.
    admin::EstadoCarpeta e;
    if (a.HasMember("carpeta") && a["carpeta"].IsString()) e.carpeta = args::texto(a, "carpeta");
    e.clave = a.HasMember("clave") && a["clave"].IsTrue();
    e.disponible = !(a.HasMember("disponible") && a["disponible"].IsFalse());
    e.existe = !(a.HasMember("existe") && a["existe"].IsFalse());
    if (a.HasMember("ultima") && a["ultima"].IsNumber()) e.ultima = a["ultima"].GetDouble();
    // The present comes from core's clock, while "ultima" comes from the caller; both must be in
    // milliseconds for the age to be right.
    e.ahora = app.ahora();
    return Resultado::valor(admin::vistaCarpeta(e));
  });
  r.agregar("admin/carpeta/linea", [](const rapidjson::Value& a, App&) {
    const auto l = admin::lineaCarpeta(args::texto(a, "estado"), args::texto(a, "carpeta"));
    return Resultado::valor(l ? texto(*l) : "null");
  });
  // A copy's envelope as core reads it (the host opens copies through the same reading).
  r.agregar("admin/carpeta/sobre", [](const rapidjson::Value& a, App&) {
    const auto s = copias::leerSobre(args::texto(a, "texto"));
    // A text that is not an envelope answers null and not an error, so the page can tell it from a
    // failed call.
    if (!s) return Resultado::valor("null");
    return Resultado::valor(json::Objeto()
                                .num("iteraciones", s->iteraciones)
                                .txt("sal", s->sal)
                                .txt("iv", s->iv)
                                .txt("datos", s->datos)
                                .si("gzip", s->gzip)
                                .fin());
  });
  // The name is stamped with the time of this call, so asking again later gives another name.
  r.agregar("admin/carpeta/nombre", [](const rapidjson::Value&, App& app) {
    return Resultado::valor(texto(admin::nombreCifrado(app.ahora())));
  });
}

}  // namespace vora
