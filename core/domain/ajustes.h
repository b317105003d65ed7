#pragma once
// What the workshop says about itself and how it prices: the profile, the
// configuration and the finance settings, with the price traffic light.

#include <optional>
#include <string>
#include <vector>
#include <string_view>
#include <tuple>

#include "domain/limites.h"
#include "json/registro.h"

namespace vora {

// What the administration offers to start the terms from.
inline constexpr const char* kCondicionesSugeridas =
    "Los equipos no retirados 90 días después del aviso de que están listos se considerarán abandonados. "
    "El diagnóstico puede tener un costo aunque no se haga la reparación. El taller no responde por los datos, "
    "chips o tarjetas de memoria del equipo: respalde su información antes de dejarlo.";
// The longest terms kept (characters).
inline constexpr size_t kCondicionesMax = 10000;

struct Perfil {
  std::optional<std::string> nombre;
  std::optional<std::string> rif;
  std::optional<std::string> tel;
  std::optional<std::string> dir;
  std::optional<std::string> ig;
  std::optional<std::string> logo;  // PNG data URL; absent or empty: no logo
  // "Condiciones del servicio" printed on the intake's paper for the customer to sign;
  // absent or empty: none.
  std::optional<std::string> condiciones;
  json::Forma forma;
  static constexpr auto campos() {
    return std::tuple{campo("nombre", &Perfil::nombre),
                      campo("rif", &Perfil::rif),
                      campo("tel", &Perfil::tel),
                      campo("dir", &Perfil::dir),
                      campo("ig", &Perfil::ig),
                      campo("logo", &Perfil::logo),
                      campo("condiciones", &Perfil::condiciones)};
  }
};

struct Config {
  std::optional<std::string> rubro;  // a key of RUBROS; empty until the first-run setup
  std::optional<double> tarifaHora;
  std::optional<double> margenRep;
  std::optional<double> garantiaDias;
  // The order's detail shows parts' costs, margins and profit only while the owner's
  // screens are unlocked.
  std::optional<bool> ocultarCostos;
  // The receipt roll's width in mm: 76 (the program's own), 80 or 58.
  std::optional<double> anchoPapel;
  // The shop's technicians, to name one per order (optional).
  std::optional<std::vector<std::string>> tecnicos;
  json::Forma forma;
  static constexpr auto campos() {
    return std::tuple{campo("rubro", &Config::rubro),
                      cifra("tarifaHora", &Config::tarifaHora),
                      cifra("margenRep", &Config::margenRep),
                      cifra("garantiaDias", &Config::garantiaDias),
                      campo("ocultarCostos", &Config::ocultarCostos),
                      cifra("anchoPapel", &Config::anchoPapel),
                      campo("tecnicos", &Config::tecnicos)};
  }

  double tarifa() const { return tarifaHora.value_or(10); }
  double margen() const { return margenRep.value_or(30); }
  double garantia() const { return garantiaDias.value_or(30); }
};

// A receipt roll: its width and what a printer's head prints of it, in mm.
struct PapelRecibo {
  int ancho;
  int util;
  const char* label;
};
// 76 mm first (the program's own), then the rolls shops buy.
inline constexpr PapelRecibo PAPELES_RECIBO[] = {
    {76, 76, "76 mm"}, {80, 72, "80 mm (72 mm útiles)"}, {58, 48, "58 mm (48 mm útiles)"}};
// The chosen roll; 76 mm when none (or an unknown width) is stored.
const PapelRecibo& papelRecibo(const Config& c);

struct Semaforo {
  std::optional<double> amarillo;  // yellow from this gross margin up
  std::optional<double> verde;     // green from this gross margin up
  json::Forma forma;
  static constexpr auto campos() {
    return std::tuple{cifra("amarillo", &Semaforo::amarillo), cifra("verde", &Semaforo::verde)};
  }
};

struct Finanzas {
  std::optional<Nulable<std::string>> margenManual;  // the typed percentage, or null
  std::optional<Semaforo> semaforo;
  json::Forma forma;
  static constexpr auto campos() {
    return std::tuple{campo("margenManual", &Finanzas::margenManual), campo("semaforo", &Finanzas::semaforo)};
  }

  double amarillo() const { return semaforo && semaforo->amarillo ? *semaforo->amarillo : 20; }
  double verde() const { return semaforo && semaforo->verde ? *semaforo->verde : 35; }
};

// The stored defaults of each record.
Perfil perfilDefecto();
Config configDefecto();
Finanzas finanzasDefecto();

enum class NivelFz { Rojo, Amarillo, Verde };

// The gross margin's level: nothing unless the price is above 0.
std::optional<NivelFz> fzSemaforo(double precio, double costo, double amarillo, double verde);

std::string_view fzClave(NivelFz n);  // "rojo", "amarillo", "verde"
std::string_view FZ_COLOR(NivelFz n);
std::string_view FZ_TXT(NivelFz n);

}  // namespace vora
