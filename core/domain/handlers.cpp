// What the page asks of the shared domain: the catalogues, amounts formatted and
// read, and the price traffic light.

#include "app/args.h"
#include "app/registro.h"
#include "domain/ajustes.h"
#include "domain/catalogos.h"
#include "domain/dinero.h"
#include "json/json.h"

namespace vora {

namespace {

using json::texto;

// Builds the answer as JSON text by hand: five catalogues become arrays in their tables' order, FZ
// an object keyed by level. Strings from the tables go through texto, while punctuation and
// booleans are written raw, so a new member needs its own comma and quotes here.
std::string catalogos() {
  std::string o = "{\"PAY\":[";
  for (size_t i = 0; i < PAY.size(); ++i) {
    const auto& p = PAY[i];
    o += (i ? "," : "") + std::string("{\"key\":") + texto(p.key) + ",\"name\":" + texto(p.name) +
         ",\"icon\":" + texto(p.icon) + ",\"color\":" + texto(p.color) +
         ",\"referencia\":" + (p.referencia ? "true" : "false") + ",\"enBs\":" + (p.enBs ? "true" : "false") + "}";
  }
  o += "],\"ESTADOS\":[";
  for (size_t i = 0; i < ESTADOS.size(); ++i) {
    const auto& e = ESTADOS[i];
    o += (i ? "," : "") + std::string("{\"key\":") + texto(e.key) + ",\"label\":" + texto(e.label) +
         ",\"color\":" + texto(e.color) + "}";
  }
  o += "],\"FLUJO\":[";
  for (size_t i = 0; i < FLUJO.size(); ++i) o += (i ? "," : "") + texto(FLUJO[i]);
  o += "],\"RUBROS\":[";
  for (size_t i = 0; i < RUBROS.size(); ++i) {
    const auto& r = RUBROS[i];
    o += (i ? "," : "") + std::string("{\"key\":") + texto(r.key) + ",\"label\":" + texto(r.label) +
         ",\"emoji\":" + texto(r.emoji) + ",\"tipos\":[";
    for (size_t k = 0; k < r.tipos.size(); ++k) o += (k ? "," : "") + texto(r.tipos[k]);
    o += "],\"def\":" + texto(r.def) + "}";
  }
  o += "],\"TIPOS\":[";
  for (size_t i = 0; i < TIPOS.size(); ++i) {
    const auto& t = TIPOS[i];
    o += (i ? "," : "") + std::string("{\"key\":") + texto(t.key) + ",\"label\":" + texto(t.label) +
         ",\"emoji\":" + texto(t.emoji) + ",\"idLabel\":" + texto(t.idLabel) + ",\"km\":" + (t.km ? "true" : "false") +
         ",\"clave\":" + (t.clave ? "true" : "false") + "}";
  }
  o += "],\"FZ\":{";
  // The levels come from a braced list with no index, so a flag decides the comma between them.
  bool primero = true;
  for (NivelFz n : {NivelFz::Rojo, NivelFz::Amarillo, NivelFz::Verde}) {
    o += (primero ? "" : ",") + texto(fzClave(n)) + ":{\"color\":" + texto(FZ_COLOR(n)) +
         ",\"txt\":" + texto(FZ_TXT(n)) + "}";
    primero = false;
  }
  return o + "}}";
}

// Gives null when the arguments are not an object, or the member is absent or no array. The object
// check comes first because FindMember may only be called on an object. The pointer looks into a,
// so it is usable only while a lives.
const rapidjson::Value* lista(const rapidjson::Value& a, const char* campo) {
  if (!a.IsObject()) return nullptr;
  auto it = a.FindMember(campo);
  return it != a.MemberEnd() && it->value.IsArray() ? &it->value : nullptr;
}

}  // namespace

void registrarDominio(Registro& r) {
  r.agregar("domain/catalogos", [](const rapidjson::Value&, App&) { return Resultado::valor(catalogos()); });

  // Many amounts in one call: a list screen formats all of its figures at once.
  r.agregar("domain/dinero/fmt", [](const rapidjson::Value& a, App&) {
    const auto* valores = lista(a, "valores");
    // Only a missing or non-array list is an error; an empty one skips the loop and answers [].
    if (!valores) return Resultado::error("faltan los valores");
    std::string o = "[";
    // One text per value, in the same place, so the answer can be matched by index.
    for (rapidjson::SizeType i = 0; i < valores->Size(); ++i) o += (i ? "," : "") + texto(fmt((*valores)[i]));
    return Resultado::valor(o + "]");
  });

  r.agregar("domain/dinero/leerMonto", [](const rapidjson::Value& a, App&) {
    const auto* textos = lista(a, "textos");
    if (!textos) return Resultado::error("faltan los textos");
    std::string o = "[";
    for (rapidjson::SizeType i = 0; i < textos->Size(); ++i) {
      const auto& t = (*textos)[i];
      // An entry that is not text gives 0 instead of being skipped, which keeps the places: "12,5"
      // and the number 7 give 12.5 and 0.
      o += (i ? "," : "") + json::numero(t.IsString() ? leerMonto({t.GetString(), t.GetStringLength()}) : 0.0);
    }
    return Resultado::valor(o + "]");
  });

  // The line under an amount field when the text will not be read as it looks.
  r.agregar("domain/dinero/aviso", [](const rapidjson::Value& a, App&) {
    // Membership is tested before the subscript, which in RapidJSON needs an existing member. Just
    // a JSON true turns the comma rule on; 1 or "true" leave it off.
    const bool conComa = a.IsObject() && a.HasMember("conComa") && a["conComa"].IsTrue();
    const auto aviso = avisoMonto(args::texto(a, "texto"), conComa, args::texto(a, "moneda", "$"));
    return Resultado::valor(aviso ? texto(*aviso) : "null");
  });
}

}  // namespace vora
