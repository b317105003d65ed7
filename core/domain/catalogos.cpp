/*
 * Looks up rows of the constant tables by key, with one linear search shared by payment methods,
 * states, device types and business lines. What an unknown key gives depends on the table: a null
 * pointer for methods and states, the last row for types and business lines. Results point into
 * constant storage, except a name that falls back to the key.
 */
#include "domain/catalogos.h"

namespace vora {

namespace {

template <class Tabla>
auto buscar(const Tabla& t, std::string_view key) -> const typename Tabla::value_type* {
  for (const auto& fila : t)
    if (fila.key == key) return &fila;
  return nullptr;
}

}  // namespace

const MetodoPago* pagoDe(std::string_view key) { return buscar(PAY, key); }
const Estado* estadoDe(std::string_view key) { return buscar(ESTADOS, key); }

// For an unknown key the view returned is the caller's own text, which must outlive the result.
std::string_view nombreDePago(std::string_view key) {
  const MetodoPago* p = pagoDe(key);
  return p ? p->name : key;
}
std::string_view etiquetaDeEstado(std::string_view key) {
  const Estado* e = estadoDe(key);
  return e ? e->label : key;
}

namespace {
constexpr std::string_view kAccVehiculo[] = {"Llaves", "Documentos", "Caucho de repuesto", "Gato y herramientas",
                                             "Reproductor"};
constexpr std::string_view kAccMoto[] = {"Llaves", "Documentos", "Casco"};
constexpr std::string_view kAccTelefono[] = {"Cargador", "Cable", "SIM", "Tarjeta de memoria", "Forro", "Caja"};
constexpr std::string_view kAccComputo[] = {"Cargador", "Batería", "Bolso o funda", "Mouse", "Disco externo"};
constexpr std::string_view kAccElectro[] = {"Control remoto", "Cable de poder", "Piezas sueltas"};
constexpr std::string_view kAccOtro[] = {"Cargador", "Cable", "Estuche"};
}  // namespace

// The keys are spelled out here apart from TIPOS, so a type added there gets the general list
// until it has a branch. "otro" itself takes that path.
std::span<const std::string_view> accesoriosDe(std::string_view tipo) {
  if (tipo == "vehiculo") return kAccVehiculo;
  if (tipo == "moto") return kAccMoto;
  if (tipo == "telefono") return kAccTelefono;
  if (tipo == "computo") return kAccComputo;
  if (tipo == "electro") return kAccElectro;
  return kAccOtro;
}

const Tipo& tipoDe(std::string_view key) {
  const Tipo* t = buscar(TIPOS, key);
  // The fallback goes by position: "otro" must stay the last row of TIPOS.
  return t ? *t : TIPOS.back();
}

const Rubro& rubroDe(std::string_view key) {
  const Rubro* r = buscar(RUBROS, key);
  // Here too the last row is the fallback, so "mixto" must stay at the end of RUBROS; an empty key
  // matches no row and gets it.
  return r ? *r : RUBROS.back();
}

std::span<const std::string_view> tiposDeRubro(std::string_view rubro) { return rubroDe(rubro).tipos; }
std::string_view tipoPorDefecto(std::string_view rubro) { return rubroDe(rubro).def; }

}  // namespace vora
