/*
 * Holds the running program's state over the store: persisted lists and settings, the current
 * rate, the PIN, the screen and the indexes derived from the orders. Edits go through a persisted
 * value or through a method that updates the field in memory and its key together. The indexes
 * follow the version number of the orders and are rebuilt when it shows they are behind. Finance
 * data and fixed costs are loaded only when first asked for.
 */
#include "app/app.h"

#include <cmath>

#include "app/lectura_previa.h"
#include "app/nav.h"
#include "domain/limites.h"
#include "store/claves.h"
#include "store/directas.h"
#include "time/calendario.h"

namespace vora {

namespace {

double leerBcv(Store& store) {
  auto doc = store.get(claves::kBcv);
  // A stored rate that is not a number, not above 0 or beyond the limit gives way to the default,
  // so amounts are never converted with it.
  if (doc && doc->IsNumber() && doc->GetDouble() > 0 && enLimite(doc->GetDouble())) return doc->GetDouble();
  return claves::kBcvDefecto;
}

}  // namespace

const EntradaNav* entradaNav(std::string_view id) {
  for (const auto& e : NAV)
    if (e.id == id) return &e;
  return nullptr;
}

// Members are initialised in the order the class declares them, not in the order of this list.
// store_ must come before everything that reads it, bcv_ before fechaBcv_, and inicio_ before
// semilla_. The "| 1" keeps the seed from being zero, a state xorshift could never leave.
App::App(StorageBackend& backend, Platform& platform)
    : store_(backend, platform),
      theme(store_, claves::kTema, claves::kTemaDefecto),
      ordenes(store_, claves::kOrdenes, {}, [](std::string_view texto) { return lecturaPrevia().tomar(texto); }),
      repuestos(store_, claves::kRepuestos, {}),
      trabajos(store_, claves::kTrabajos, {}),
      gastos(store_, claves::kGastos, {}),
      perfil(store_, claves::kPerfil, perfilDefecto()),
      cfg(store_, claves::kCfg, configDefecto()),
      inicio_(platform.ahora()),
      bcv_(leerBcv(store_)),
      fechaBcv_(tasa::fechaDe(tasasGuardadas(), bcv_)),
      pin_(leerPin(store_)),
      semilla_(static_cast<uint64_t>(inicio_) | 1) {}

// Loaded on first use and then kept. With deNuevo the held object is dropped first, so the values
// are read again from the store.
Persist<CodecDe<Finanzas>>& App::finanzas(bool deNuevo) {
  if (deNuevo) finanzas_.reset();
  if (!finanzas_) finanzas_.emplace(store_, claves::kFinanzas, finanzasDefecto());
  return *finanzas_;
}

Persist<CodecDe<GastosFijos>>& App::gastosFijos(bool deNuevo) {
  if (deNuevo) gastosFijos_.reset();
  if (!gastosFijos_) gastosFijos_.emplace(store_, claves::kGastosFijos, GastosFijos{});
  return *gastosFijos_;
}

Persist<CodecDe<Gastos>>& App::gastosBorrados() {
  if (!gastosBorrados_) gastosBorrados_.emplace(store_, claves::kGastosBorrados, Gastos{});
  return *gastosBorrados_;
}

bool App::primerUso() const { return cfg.valor().rubro.value_or("").empty(); }

std::string App::nombreNeg() const {
  auto n = perfil.valor().nombre.value_or("");
  return n.empty() ? "VORA Dozezu" : n;
}

std::string App::marca() const {
  auto n = perfil.valor().nombre.value_or("");
  return n.empty() ? "TALLER & SERVICIO" : n;
}

// An unknown id returns false and leaves the current screen in place.
bool App::go(const std::string& id) {
  if (!entradaNav(id)) return false;
  screen_ = id;
  return true;
}

bool App::updateBcv(double valor) {
  // The negated comparison refuses NaN as well as zero and negatives, before anything is changed.
  if (!(valor > 0) || !enLimite(valor)) return false;
  bcv_ = valor;
  store_.set(claves::kBcv, json::numero(valor));
  // Taken once, so the history entry and fechaBcv_ carry the same day even if midnight passes in
  // between.
  const std::string hoy = hoyIso();
  store_.set(claves::kTasas, tasa::conTasa(tasasGuardadas(), hoy, valor));
  fechaBcv_ = hoy;
  return true;
}

std::vector<tasa::Dia> App::tasasGuardadas() { return tasa::historial(store_.raw(claves::kTasas)); }

std::string App::hoyIso() {
  const auto f = tiempo::local(ahora());
  return tasa::iso(f.anio, f.mes, f.dia);
}

bool App::reemplazarEnSuSitio(std::vector<std::pair<size_t, Orden>> nuevas) {
  // Positions are listed in the order of nuevas, so k, the place in this list, also finds the
  // order to put there. Each order is moved out, so it can be used only once.
  std::vector<size_t> posiciones;
  for (const auto& [i, o] : nuevas) posiciones.push_back(i);
  return enSuSitio(posiciones, [&](Orden& o, size_t k) {
    o = std::move(nuevas[k].second);
    return true;
  });
}

void App::releerAjustes() {
  // The rate comes first because its date is looked up in the history by its value.
  bcv_ = leerBcv(store_);
  fechaBcv_ = tasa::fechaDe(tasasGuardadas(), bcv_);
  pin_ = leerPin(store_);
}

void App::cambiarPin(const std::string& guardado) {
  pin_ = guardado;
  escribirPin(store_, guardado);
}

void App::crear(Orden o) {
  // The version is noted before the insertion so the search index receives both sides of the
  // change. The order is then read back from the front of the list, since o has been moved away.
  const uint64_t antes = ordenes.version();
  ordenes.modificar([&](Ordenes& lista) {
    lista.insert(lista.begin(), std::move(o));
    return true;
  });
  indiceBusqueda.insertadaAlFrente(ordenes.valor().front(), antes, ordenes.version());
}

std::vector<size_t> App::posicionesDe(double id) {
  const Ordenes& lista = ordenes.valor();
  // The index by id is kept together with the version it was built for, and rebuilt when that
  // differs.
  const uint64_t v = dePosiciones_.de(ordenes.version());
  if (!porId_ || porIdDe_ != v) {
    porId_.emplace(lista);
    porIdDe_ = v;
  }
  std::vector<size_t> r = porId_->de(id);
  // Checked before it is trusted: a stale position would point at another order.
  for (size_t i : r)
    if (i >= lista.size() || !lista[i].id || *lista[i].id != id) {
      porId_.emplace(lista);
      return porId_->de(id);
    }
  return r;
}

std::optional<size_t> App::posicionDe(double id) {
  // When several orders share an id, the first in the list is the one returned.
  const auto r = posicionesDe(id);
  return r.empty() ? std::nullopt : std::optional<size_t>(r.front());
}

// Builds the customer list in slices: false means the time in plazo ran out, and the next call
// goes on from armando_. The finished list is published in one step, so clientesPrev never holds a
// half-built one.
bool App::prepararClientesPrev(const Plazo& plazo) {
  const uint64_t v = delIngreso_.de(ordenes.version());
  if (clientesPrevDe_ == v) return true;
  // What the last slices built still holds while no customer or device changed:
  // the orders are then where they were, changed at most in their notes.
  if (armandoDe_ != v) {
    armando_ = ordenes::ArmadoClientes();
    armandoDe_ = v;
  }
  if (!armando_.seguir(ordenes.valor(), plazo)) return false;
  clientesPrev = armando_.terminar();
  clientesPrevDe_ = v;
  // Forgets the finished build, so the next change starts from an empty one.
  armandoDe_.reset();
  return true;
}

double App::ahora() { return store_.platform().ahora(); }

double App::azar() {
  // xorshift64*: enough to keep two lines added in the same millisecond apart.
  semilla_ ^= semilla_ >> 12;
  semilla_ ^= semilla_ << 25;
  semilla_ ^= semilla_ >> 27;
  // Dropping 11 bits leaves 53, which a double holds exactly; dividing by 2^53 gives a value from
  // 0 up to but not including 1.
  return static_cast<double>((semilla_ * 2685821657736338717ull) >> 11) / 9007199254740992.0;
}

// Any stored theme other than "dark" switches to "dark".
void App::toggleTheme() { theme.cambiar(theme.valor() == "dark" ? "light" : "dark"); }

}  // namespace vora
