/*
 * Reads and writes the PIN and the closings through Store. The PIN is saved with set, while the
 * closings are serialised here and handed to rawSet.
 */
#include "store/directas.h"

#include "store/claves.h"

namespace vora {

// Read with raw, since get would parse the text as JSON.
std::optional<std::string> leerPin(Store& store) { return store.raw(claves::kPin); }

void escribirPin(Store& store, const std::string& guardado) {
  store.set(claves::kPin, guardado);  // plain text: set stores the text as given
}

rapidjson::Document leerCierres(Store& store) {
  auto doc = store.get(claves::kCierres);
  if (doc && doc->IsArray()) return std::move(*doc);
  rapidjson::Document vacio;
  vacio.SetArray();
  return vacio;
}

void escribirCierres(Store& store, const rapidjson::Value& cierres) {
  std::string texto;
  {
    json::Salida out(texto);
    out += '[';
    // Anything but an array is stored as [].
    if (cierres.IsArray()) {
      rapidjson::SizeType n = cierres.Size() < claves::kCierresMax ? cierres.Size() : claves::kCierresMax;
      for (rapidjson::SizeType i = 0; i < n; ++i) {
        if (i) out += ',';
        json::escribir(cierres[i], out);
      }
    }
    out += ']';
  }
  store.rawSet(claves::kCierres, texto);
}

}  // namespace vora
