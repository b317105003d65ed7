// libFuzzer over everything that reads outside text: backup and export files on
// restore and import, and stored values read into records. A reader must refuse
// or accept without crashing, and what it accepts must write back stably.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/nucleo.h"
#include "domain/ajustes.h"
#include "domain/registros.h"
#include "json/json.h"
#include "json/registro.h"
#include "store/copias.h"
#include "../tests/fakes.h"

namespace {

template <class T>
void idaYVuelta(std::string_view t) {
  // What the one pass reads, the document's way reads the same.
  if (auto rapido = vora::json::deTextoDeUnaPasada<T>(t)) {
    auto documento = vora::json::deTextoComoDocumento<T>(t);
    if (!documento || vora::json::aTexto(*documento) != vora::json::aTexto(*rapido)) std::abort();
  }
  auto v = vora::json::deTexto<T>(t);
  if (!v) return;
  const std::string una = vora::json::aTexto(*v);
  auto otra = vora::json::deTexto<T>(una);
  if (!otra || vora::json::aTexto(*otra) != una) std::abort();  // writing must be stable
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  const std::string_view t(reinterpret_cast<const char*>(datos), n);
  vora::copias::planDeRestauracion(t);
  idaYVuelta<vora::Ordenes>(t);
  idaYVuelta<vora::Repuestos>(t);
  idaYVuelta<vora::Config>(t);
  idaYVuelta<vora::Finanzas>(t);

  // The whole way in: the text as an import through core's door, and as the stored orders.
  vora::test::MemoriaBackend mem;
  vora::test::PlataformaFalsa pf;
  mem.datos["taller_ordenes"] = std::string(t);
  vora::Nucleo nucleo(mem, pf);
  nucleo.send("store/copias/importar", "{\"texto\":" + vora::json::texto(t) + "}");
  nucleo.send("store/copias/restaurar", "{\"texto\":" + vora::json::texto(t) + "}");
  return 0;
}
