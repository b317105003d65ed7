/*
 * Covers the intake of an order: it gathers earlier customers and their devices from the existing
 * orders, searches and describes them as suggestions, checks the form and builds the new order
 * from it. ArmadoClientes does the gathering in slices: seguir is called with the same list until
 * it returns true, then terminar hands over the result. Its indices map text keys to positions in
 * the output vectors, so nothing may be reordered before terminar. nuevaOrden fills in the order
 * first and adds photos, history and signature last.
 */
#include "ordenes/ingreso.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "domain/catalogos.h"
#include "domain/dinero.h"
#include "ordenes/firmas.h"
#include "ordenes/fotos.h"
#include "ordenes/historial.h"
#include "text/texto.h"
#include "time/calendario.h"

namespace vora::ordenes {

namespace {

using texto::minusculas;
using texto::recortado;

// The customer's position (its bytes: no number formatting per order), a separator,
// and the device's brand|model|serial trimmed and lower-cased: one key for one
// device of one customer.
void claveEquipo(size_t cliente, const Equipo& e, std::string& clave, std::string& buf) {
  clave.assign(reinterpret_cast<const char*>(&cliente), sizeof cliente);
  clave += '\x01';
  // A brand " ACME ", model "X1" and no serial give "acme|x1|" after the prefix, so spacing and
  // capitals do not split one device in two.
  texto::minusculasEn(texto::recortar(textoDe(e.marca)), buf);
  clave += buf;
  clave += '|';
  texto::minusculasEn(texto::recortar(textoDe(e.modelo)), buf);
  clave += buf;
  clave += '|';
  texto::minusculasEn(texto::recortar(textoDe(e.serial)), buf);
  clave += buf;
}

using Indices = ArmadoClientes::Indices;

void contarEquipo(ClientePrev& c, size_t cliente, Indices& ix, const Orden& o) {
  const Equipo& e = equipoDe(o);
  claveEquipo(cliente, e, ix.clave, ix.buf);
  if (ix.clave.ends_with("\x01||")) return;  // brand, model and serial all empty
  const double ts = o.ts.value_or(0);
  // The position offered is the one the device will get if it is new; for a known key the map
  // keeps the old position and it->second points at the existing entry.
  auto [it, nuevo] = ix.equipos.try_emplace(ix.clave, c.equipos.size());
  if (nuevo) {
    std::string tipo = e.tipo.value_or("");
    c.equipos.push_back({tipo.empty() ? "otro" : tipo, e.marca.value_or(""), e.modelo.value_or(""),
                         e.serial.value_or(""), e.clave.value_or(""), e.km.value_or(""), ts, 1});
    return;
  }
  EquipoPrev& d = c.equipos[it->second];
  // Every order counts as a visit, whatever its date.
  d.veces++;
  // Orders may come in any date order, so only a newer one updates the details, and only with
  // fields it has: a mileage from an older order stays when the newer one left it blank.
  if (ts > d.ts) {
    d.ts = ts;
    if (!e.km.value_or("").empty()) d.km = *e.km;
    if (!e.clave.value_or("").empty()) d.clave = *e.clave;
    if (!e.tipo.value_or("").empty()) d.tipo = *e.tipo;
  }
}

}  // namespace

std::vector<ClientePrev> clientesPrev(const Ordenes& lista) {
  ArmadoClientes a;
  // Without a time limit one call goes through the whole list, so its result need not be checked.
  a.seguir(lista, Plazo::sinLimite());
  return a.terminar();
}

// Returns false when the time ran out with work left and true when done. visto_ keeps the place
// between calls, so the list must not change meanwhile. The time is checked after an order is
// handled, so each call advances by at least one.
bool ArmadoClientes::seguir(const Ordenes& lista, const Plazo& plazo) {
  if (visto_ == 0) {
    // Room for all at once: growing a list of thousands of customers would move
    // them all within one slice.
    out_.reserve(lista.size());
    ix_.clientes.reserve(lista.size());
    ix_.equipos.reserve(lista.size());
  }
  while (visto_ < lista.size()) {
    const Orden& o = lista[visto_++];
    const Cliente& c = clienteDe(o);
    const std::string_view tel = textoDe(c.tel);
    // The phone identifies the customer and the name only stands in when there is none, so orders
    // with and without a phone for the same name make two customers. An order whose key is empty
    // is skipped.
    const std::string_view clave = texto::recortar(!tel.empty() ? tel : textoDe(c.nombre));
    if (!clave.empty()) {
      const double ts = o.ts.value_or(0);
      ix_.cliente.assign(clave);  // a reused buffer: a known customer costs no allocation
      auto [it, nuevo] = ix_.clientes.try_emplace(ix_.cliente, out_.size());
      const size_t k = it->second;
      const std::string_view doc = textoDe(c.doc);
      if (nuevo) {
        out_.push_back({c.nombre.value_or(""), std::string(tel), ts, {}, std::string(doc)});
      } else {
        // The newest ID typed for the customer, or an older one when the newer orders have none.
        if (!doc.empty() && (ts > out_[k].ts || out_[k].doc.empty())) out_[k].doc = doc;
        // Has to come after the ID check, which compares against the date before it is updated
        // here.
        if (ts > out_[k].ts) {
          out_[k].nombre = c.nombre.value_or("");
          out_[k].tel = tel;
          out_[k].ts = ts;
        }
      }
      contarEquipo(out_[k], k, ix_, o);
    }
    // After the last order this does not return, so the clearing below can start; a later call
    // finds the loop finished and goes on clearing.
    if (visto_ < lista.size() && plazo.agotado()) return false;
  }
  // The indices are let go of a few at a time too: freeing thousands of keys at once
  // would hold one slice far past its end.
  if (!plazo.limitado()) return true;
  for (auto* m : {&ix_.clientes, &ix_.equipos})
    while (!m->empty()) {
      m->erase(m->begin());
      if (plazo.agotado()) return false;
    }
  return true;
}

// Call it once seguir has returned true. It leaves the object empty and ready for another list.
std::vector<ClientePrev> ArmadoClientes::terminar() {
  std::vector<ClientePrev> out = std::move(out_);
  *this = ArmadoClientes();
  for (auto& c : out)
    if (c.equipos.size() > 1)  // most have one: no sorting buffer taken for them
      std::stable_sort(c.equipos.begin(), c.equipos.end(), [](const auto& a, const auto& b) { return a.ts > b.ts; });
  return out;
}

// Covers the date and all the fields clientesPrev reads from an order, so an order whose key did
// not change contributes the same to that list.
std::string claveEnIngreso(const Orden& o) {
  const Cliente& c = clienteDe(o);
  const Equipo& e = equipoDe(o);
  const double ts = o.ts.value_or(0);
  std::string k(reinterpret_cast<const char*>(&ts), sizeof ts);
  for (const auto* campo : {&c.nombre, &c.tel, &c.doc, &e.tipo, &e.marca, &e.modelo, &e.serial, &e.clave, &e.km}) {
    k += '\x01';
    if (*campo) {
      k += '+';  // absent and empty both read as "", yet keep them apart
      k += **campo;
    }
  }
  return k;
}

std::vector<size_t> sugerencias(const std::vector<ClientePrev>& prev, std::string_view escrito) {
  const std::string q = minusculas(texto::recortar(escrito));
  std::vector<size_t> out;
  if (q.empty()) return out;
  // At most six, in the order of prev. The name is compared without regard to capitals, while the
  // phone is searched as it was stored.
  for (size_t i = 0; i < prev.size() && out.size() < 6; ++i)
    if (texto::contiene(minusculas(prev[i].nombre), q) || texto::contiene(prev[i].tel, q)) out.push_back(i);
  return out;
}

std::string lineaSugerencia(const ClientePrev& c) {
  std::string resumen;
  if (c.equipos.size() == 1) {
    const auto& e = c.equipos[0];
    resumen = e.marca.empty()    ? texto::aislado(e.modelo)
              : e.modelo.empty() ? texto::aislado(e.marca)
                                 : texto::aislado(e.marca) + " " + texto::aislado(e.modelo);
  } else if (c.equipos.size() > 1) {
    resumen = std::to_string(c.equipos.size()) + " equipos";
  }
  std::string linea = c.tel;
  // The separator appears only between two parts: "555 · 2 equipos", or "2 equipos" alone when
  // there is no phone.
  if (!resumen.empty()) linea += (linea.empty() ? "" : " · ") + resumen;
  return linea.empty() ? "cliente anterior" : linea;
}

bool completo(const FormIngreso& f) {
  using texto::vacio;
  // Brand or model is enough, and the phone is not required.
  return !vacio(f.nombre) && !vacio(f.falla) && (!vacio(f.marca) || !vacio(f.modelo));
}

std::optional<double> promesaDeFecha(std::string_view fecha) {
  int a = 0, m = 0, d = 0;
  char resto = 0;
  const std::string f(fecha);
  // The extra %c catches trailing characters: "2024-05-1x" has ten characters but reads four
  // values and is refused, while "2024-5-1" already fails on its length.
  if (f.size() != 10 || std::sscanf(f.c_str(), "%4d-%2d-%2d%c", &a, &m, &d, &resto) != 3) return std::nullopt;
  if (a < 1 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  // The promise is set to 18:00 local time on that day.
  const double ms = tiempo::desdeLocal(a, m, d, 18);
  if (tiempo::local(ms).dia != d) return std::nullopt;  // 31 April and the like
  return ms;
}

std::optional<double> promesaPlausible(std::string_view fecha, double ahora) {
  const auto p = promesaDeFecha(fecha);
  if (!p) return std::nullopt;
  const int anio = tiempo::local(*p).anio, hoy = tiempo::local(ahora).anio;
  // Only the year is compared: in 2025 the years 2025 to 2030 pass, including a day of this year
  // already gone by.
  if (anio < hoy || anio > hoy + 5) return std::nullopt;
  return p;
}

// The reverse of promesaDeFecha: the same year-month-day text, with the hour dropped.
std::string fechaDePromesa(double promesa) {
  const auto f = tiempo::local(promesa);
  char buf[24];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", f.anio, f.mes, f.dia);
  return buf;
}

Orden nuevaOrden(const FormIngreso& f, const Ordenes& lista, double ahora) {
  Orden o;
  // The same moment serves as id and as date of the order.
  o.id = ahora;
  o.nro = nextNro(lista);
  o.ts = ahora;
  o.estado = "recibido";
  Cliente c;
  c.nombre = recortado(f.nombre);
  c.tel = recortado(f.tel);
  // An empty ID leaves the member absent, unlike name and phone, which are set even when empty.
  if (const std::string doc = recortado(f.doc); !doc.empty()) c.doc = doc;
  o.cliente = std::move(c);
  Equipo e;
  e.tipo = recortado(f.tipo);
  e.marca = recortado(f.marca);
  e.modelo = recortado(f.modelo);
  e.serial = recortado(f.serial);
  e.km = recortado(f.km);
  e.clave = recortado(f.clave);
  e.falla = recortado(f.falla);
  if (const std::string estado = recortado(f.estadoFisico); !estado.empty()) e.estadoFisico = estado;
  e.recibidoCon = recibidoCon(f);
  o.equipo = std::move(e);
  // The outer member is always set; a missing or invalid date leaves it present but holding no
  // value.
  o.promesa.emplace(f.promesa ? promesaDeFecha(*f.promesa) : std::nullopt);
  o.mo.emplace();
  o.rep.emplace();
  o.abonos.emplace();
  o.notas = "";
  o.fotos.emplace();
  // The single photo is used only when the list of photos is empty, so it is not added twice.
  if (f.fotos.empty() && f.foto) agregarFoto(o, *f.foto, "", ahora);
  // Large versions match by position; a photo beyond the end of that list gets an empty one.
  for (size_t i = 0; i < f.fotos.size(); ++i)
    agregarFoto(o, f.fotos[i], i < f.fotosGrandes.size() ? f.fotosGrandes[i] : "", ahora);
  // The history must exist before the signature, whose event is appended to it. A signature longer
  // than kFirmaMax is left out and the order is still created.
  o.historial.emplace(1, creada(ahora));
  if (f.firma.size() <= kFirmaMax)
    if (auto firmada = firmar(o, "ingreso", f.firma, ahora)) o.historial->push_back(std::move(*firmada));
  return o;
}

std::optional<std::vector<std::string>> recibidoCon(const FormIngreso& f) {
  std::vector<std::string> r;
  // Going through the catalogue of the device type gives its order and drops ticked accessories
  // that do not belong to that type; the free text comes last.
  for (std::string_view a : accesoriosDe(recortado(f.tipo)))
    if (std::find(f.accesorios.begin(), f.accesorios.end(), a) != f.accesorios.end()) r.emplace_back(a);
  if (const std::string otro = recortado(f.accesoriosOtro); !otro.empty()) r.push_back(otro);
  if (r.empty()) return std::nullopt;
  return r;
}

std::string textoRecibidoCon(const Equipo& e) {
  std::string t;
  for (const auto& a : e.recibidoCon.value_or(std::vector<std::string>{})) t += (t.empty() ? "" : ", ") + a;
  return t;
}

}  // namespace vora::ordenes
