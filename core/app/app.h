#pragma once
// The application state the shell holds: the bound records, the current rate, the
// PIN, the lock and the current screen, with the shell's operations on them.
// Made once per run of the page; a reload makes it anew from the store.

#include <cstdint>
#include <optional>
#include <string>

#include "caja/inicio.h"
#include "domain/ajustes.h"
#include "domain/registros.h"
#include "domain/tasa.h"
#include "ordenes/historial.h"
#include "ordenes/ingreso.h"
#include "ordenes/lista.h"
#include "store/persist.h"
#include "store/store.h"

namespace vora {

class App {
  // Declared first: the bindings below use it while they are made.
  Store store_;

 public:
  App(StorageBackend& backend, Platform& platform);

  Store& store() { return store_; }

  // Records bound to their keys.
  Persist<CodecTema> theme;
  Persist<CodecDe<Ordenes>> ordenes;
  Persist<CodecDe<Repuestos>> repuestos;
  Persist<CodecDe<Trabajos>> trabajos;
  Persist<CodecDe<Gastos>> gastos;
  Persist<CodecDe<Perfil>> perfil;
  Persist<CodecDe<Config>> cfg;
  // Records bound by the screens that show them: made on first use, and made anew
  // (read again, written once) with `deNuevo` when such a screen opens.
  Persist<CodecDe<Finanzas>>& finanzas(bool deNuevo = false);
  Persist<CodecDe<GastosFijos>>& gastosFijos(bool deNuevo = false);
  Persist<CodecDe<Gastos>>& gastosBorrados();

  double bcv() const { return bcv_; }
  // The day the rate in use was set ("2027-01-03"); nothing for a rate from before
  // the days were kept.
  const std::optional<std::string>& fechaBcv() const { return fechaBcv_; }
  // The rates of the last 400 days, newest first.
  std::vector<tasa::Dia> tasasGuardadas();
  // Today's local date, "2027-01-04".
  std::string hoyIso();
  // What the screens that show the rate say of it, today.
  tasa::Linea lineaTasa() { return tasa::linea(fechaBcv_, bcv_, hoyIso()); }
  // When this run of the program started (the sample data are dated from it).
  double inicio() const { return inicio_; }
  const std::optional<std::string>& pin() const { return pin_; }
  bool unlocked() const { return unlocked_; }
  const std::string& screen() const { return screen_; }

  // While the business line is empty the first-run setup fills the window.
  bool primerUso() const;
  // The business name on receipts: the profile's name or "VORA Dozezu".
  std::string nombreNeg() const;
  // The name under "VORA" in the brand block (shown in capitals by the view).
  std::string marca() const;

  // Shows a screen; an id outside the navigation table changes nothing.
  bool go(const std::string& id);
  // Sets the current rate and stores it, with today as its day in the rates' record;
  // a rate that is not a positive number is refused.
  bool updateBcv(double valor);
  void bloquear() { unlocked_ = false; }
  void desbloquear() { unlocked_ = true; }
  // Keeps a new stored PIN text for the run and writes it; a refused write is let go.
  void cambiarPin(const std::string& guardado);
  // The rate and the PIN read again from the store (another PC changed them).
  void releerAjustes();
  void toggleTheme();

  // upd: f changes, in place, every order with this id; the list is stored when
  // f reports a change. What changed goes into the order's history.
  template <class F>
  bool upd(double id, F&& f) {
    const double cuando = ahora();
    return enSuSitio(posicionesDe(id), [&](Orden& o, size_t) {
      // The order as it was, less its history (which f only appends to).
      auto historial = std::move(o.historial);
      const Orden previa = o;
      o.historial = std::move(historial);
      if (!f(o)) return false;
      ordenes::anotar(o, ordenes::cambios(previa, o, cuando));
      return true;
    });
  }
  // Orders replaced where they stand (another PC's versions, `nuevas`: position and
  // order): as upd, the list's, the intake's and the home screen's figures are made
  // again only where these orders changed what they show.
  bool reemplazarEnSuSitio(std::vector<std::pair<size_t, Orden>> nuevas);
  // f(order, k) changes, in place, the order at posiciones[k] and says whether it did:
  // one write of the list, with only those orders written anew. Notes, lines and
  // payments leave the list's filters, counts and order as they were, and every
  // returning customer and device; every order stays where it was unless its id changed.
  template <class F>
  bool enSuSitio(const std::vector<size_t>& posiciones, F&& f) {
    std::vector<size_t> cambiadas;
    const uint64_t antes = ordenes.version();
    bool tocaLaLista = false, tocaElIngreso = false, tocaElInicio = false, otroId = false;
    const bool cambio = ordenes.modificarElementos([&](Ordenes& lista) {
      for (size_t k = 0; k < posiciones.size(); ++k) {
        Orden& o = lista[posiciones[k]];
        const std::string clave = ordenes::claveEnLista(o);
        const std::string claveIngreso = ordenes::claveEnIngreso(o);
        const std::string claveInicio = caja::claveEnInicio(o);
        const std::optional<double> id = o.id;
        if (!f(o, k)) continue;
        cambiadas.push_back(posiciones[k]);
        otroId = otroId || !o.id || o.id != id;
        tocaLaLista = tocaLaLista || ordenes::claveEnLista(o) != clave;
        tocaElIngreso = tocaElIngreso || ordenes::claveEnIngreso(o) != claveIngreso;
        tocaElInicio = tocaElInicio || caja::claveEnInicio(o) != claveInicio;
      }
      return cambiadas;
    });
    if (cambio) indiceBusqueda.cambiaron(ordenes.valor(), cambiadas, antes, ordenes.version());
    if (cambio && !tocaLaLista) deLaLista_.noCambio(antes, ordenes.version());
    if (cambio && !tocaElIngreso) delIngreso_.noCambio(antes, ordenes.version());
    if (cambio && !tocaElInicio) delInicio_.noCambio(antes, ordenes.version());
    if (cambio && !otroId) dePosiciones_.noCambio(antes, ordenes.version());
    return cambio;
  }
  // f changes, in place, some orders and answers their positions: one write of the
  // list, with only those orders written anew.
  template <class F>
  bool cambiarOrdenes(F&& f) {
    std::vector<size_t> cambiadas;
    const uint64_t antes = ordenes.version();
    const bool cambio = ordenes.modificarElementos([&](Ordenes& lista) { return cambiadas = f(lista); });
    if (cambio) indiceBusqueda.cambiaron(ordenes.valor(), cambiadas, antes, ordenes.version());
    return cambio;
  }
  // Where the orders with this id stand, in list order; the first of them.
  std::vector<size_t> posicionesDe(double id);
  std::optional<size_t> posicionDe(double id);
  // crear: a new order goes first in the list.
  void crear(Orden o);

  // Now, from the platform's clock.
  double ahora();
  // A fraction in [0, 1), added to the creation time to make a line's id.
  double azar();

  // What the order search looks into, kept up to date by upd and crear.
  ordenes::IndiceBusqueda indiceBusqueda;

  // Grows when the order list's filters, counts or order may have changed: any change
  // of the orders except those upd finds leave every order where it was.
  uint64_t versionDeLista() { return deLaLista_.de(ordenes.version()); }
  // The same for the home screen's figures (notes leave them as they were).
  uint64_t versionDelInicio() { return delInicio_.de(ordenes.version()); }
  ordenes::ListaCalculada listaCalculada;
  // The home screen's figures, kept between redraws.
  caja::InicioGuardado inicioGuardado;

  // The returning customers the intake form offers (its suggestions point into
  // them by position).
  std::vector<ordenes::ClientePrev> clientesPrev;
  // Builds them again only when a customer or a device may have changed since, so
  // never under an open form: opening it is then instant, and the page asks for it
  // when idle, in slices (true once they are ready).
  bool prepararClientesPrev(const Plazo& plazo = Plazo::sinLimite());

 private:
  double inicio_;
  double bcv_;
  std::optional<std::string> fechaBcv_;
  std::optional<std::string> pin_;
  bool unlocked_ = false;
  std::string screen_ = "home";
  std::optional<Persist<CodecDe<Finanzas>>> finanzas_;
  std::optional<Persist<CodecDe<GastosFijos>>> gastosFijos_;
  std::optional<Persist<CodecDe<Gastos>>> gastosBorrados_;
  uint64_t semilla_;
  // A version of something worked out from the orders: it grows with every change
  // of the orders except those said not to touch it.
  class Derivada {
   public:
    uint64_t de(uint64_t deLasOrdenes) {
      if (deLasOrdenes != vistas_) {
        ++version_;
        vistas_ = deLasOrdenes;
      }
      return version_;
    }
    // The orders went from `antes` to `despues` without touching what this follows.
    void noCambio(uint64_t antes, uint64_t despues) {
      if (vistas_ == antes) vistas_ = despues;
    }

   private:
    uint64_t version_ = 0;
    uint64_t vistas_ = 0;  // the version of the orders version_ accounts for
  };
  Derivada deLaLista_, delIngreso_, delInicio_;
  // Orders by id, built again after any change but those upd makes in place.
  Derivada dePosiciones_;
  std::optional<ordenes::PosicionesPorId> porId_;
  uint64_t porIdDe_ = 0;                    // the version of dePosiciones_ porId_ was built at
  std::optional<uint64_t> clientesPrevDe_;  // the version clientesPrev was built at
  ordenes::ArmadoClientes armando_;         // the next clientesPrev, built in slices
  std::optional<uint64_t> armandoDe_;       // the version armando_ has been building for
};

}  // namespace vora
