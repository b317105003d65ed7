// The first-run setup's calls: its texts for what the form holds, and starting.

#include "app/app.h"
#include "app/args.h"
#include "app/bienvenida.h"
#include "app/registro.h"
#include "domain/catalogos.h"
#include "json/json.h"

namespace vora {

namespace {

using json::texto;

// A member that is missing or of another kind leaves its field empty, or conEjemplo false, so an
// empty object gives a form that puedeEmpezar refuses.
FormBienvenida formDe(const rapidjson::Value& a) {
  FormBienvenida f;
  f.rubro = args::texto(a, "rubro");
  f.nombre = args::texto(a, "nombre");
  f.tarifa = args::texto(a, "tarifa");
  f.margen = args::texto(a, "margen");
  if (a.IsObject() && a.HasMember("conEjemplo") && a["conEjemplo"].IsBool()) f.conEjemplo = a["conEjemplo"].GetBool();
  return f;
}

// Joins one JSON object by hand, with the texts quoted by json::texto. A rubro outside RUBROS
// makes equipos null, and an empty margin gives the hint for 30%. The values under "inicial" come
// from the stored records, not from the form, and its two numbers go out as texts.
std::string vista(App& app, const FormBienvenida& f) {
  std::string o = "{\"rubros\":[";
  for (size_t i = 0; i < RUBROS.size(); ++i)
    o += (i ? "," : "") + std::string("{\"key\":") + texto(RUBROS[i].key) + ",\"label\":" + texto(RUBROS[i].label) +
         ",\"emoji\":" + texto(RUBROS[i].emoji) + "}";
  const auto equipos = equiposDeRubro(f.rubro);
  o += "],\"equipos\":" + (equipos ? texto(*equipos) : std::string("null"));
  o += ",\"placeholder\":" + texto(placeholderNombre(f.rubro));
  o += ",\"pista\":" + texto(pistaMargen(f.margen));
  o += ",\"puedeEmpezar\":" + std::string(puedeEmpezar(f) ? "true" : "false");
  // What the fields start with: the stored values.
  o += ",\"inicial\":{\"nombre\":" + texto(app.perfil.valor().nombre.value_or("")) +
       ",\"tarifa\":" + texto(json::numero(app.cfg.valor().tarifa())) +
       ",\"margen\":" + texto(json::numero(app.cfg.valor().margen())) + "}}";
  return o;
}

}  // namespace

void registrarBienvenida(Registro& r) {
  // Registered without an Accion, so it counts as lee and its answer asks for no redraw.
  r.agregar("app/bienvenida/vista",
            [](const rapidjson::Value& a, App& app) { return Resultado::valor(vista(app, formDe(a))); });
  // Marked cambia, so Nucleo::send adds "cambia" to the answer even when the form is refused.
  r.agregar("app/bienvenida/empezar", Accion::cambia, [](const rapidjson::Value& a, App& app) {
    switch (empezar(app, formDe(a))) {
      case Arranque::Nada:
        return Resultado::error("falta el negocio o su nombre");
      case Arranque::Listo:
        return Resultado::valor("{\"recargar\":false}");
      case Arranque::Recargar:
        // Goes on to the return after the switch, which tells the page to start over.
        break;
    }
    return Resultado::valor("{\"recargar\":true}");
  });
}

}  // namespace vora
