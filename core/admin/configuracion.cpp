/*
 * Turns what the owner types in the administration into stored settings. Texts are read as numbers
 * first, then the edit goes through the App's persisted values, either by changing a copy and
 * handing it back whole or by a modifier that returns whether it changed anything. textoCampo
 * closes the loop for number fields, choosing between the typed text and the stored number. The
 * rate functions only judge a text; saving the rate is left to the caller.
 */
#include "admin/configuracion.h"

#include <cmath>

#include "app/app.h"
#include "domain/catalogos.h"
#include "domain/dinero.h"
#include "json/json.h"
#include "store/claves.h"
#include "text/texto.h"

namespace vora::admin {

namespace {

// Whether the whole text is a plain decimal being typed: digits with at most one
// point, an optional sign first ("12", "12.", ".5", "-3").
bool decimalEnCurso(std::string_view t) {
  // Digits are counted apart from the sign and the point, so "." and "-" alone fail at the end,
  // while "12." passes with two digits. A second point fails at once.
  size_t p = 0, digitos = 0;
  bool punto = false;
  if (p < t.size() && (t[p] == '+' || t[p] == '-')) ++p;
  for (; p < t.size(); ++p) {
    if (t[p] >= '0' && t[p] <= '9')
      ++digitos;
    else if (t[p] == '.' && !punto)
      punto = true;
    else
      return false;
  }
  return digitos > 0;
}

}  // namespace

std::string textoCampo(std::string_view tecleado, double guardado) {
  // Both tests are needed: the comma in "12,5" fails the first, and a typed "-3" stored as another
  // number fails the second. Either way the field falls back to the stored number.
  if (decimalEnCurso(tecleado) && parseFloatJs(tecleado) == guardado) return std::string(tecleado);
  return json::numero(guardado);
}

std::optional<CampoMotor> campoMotor(std::string_view n) {
  if (n == "tarifaHora") return CampoMotor::TarifaHora;
  if (n == "margenRep") return CampoMotor::MargenRep;
  if (n == "garantiaDias") return CampoMotor::GarantiaDias;
  return std::nullopt;
}

double cambiarMotor(App& app, CampoMotor campo, std::string_view texto) {
  // The edit is made on a copy, so the other settings go back as they were.
  Config c = app.cfg.valor();
  double v = 0;
  switch (campo) {
    case CampoMotor::TarifaHora:
      c.tarifaHora = v = leerMonto(texto);
      break;
    case CampoMotor::MargenRep:
      c.margenRep = v = leerMonto(texto);
      break;
    case CampoMotor::GarantiaDias:
      v = leerEntero(texto);
      // Text without a number must not leave a non-finite warranty in the configuration; it
      // becomes 0 days.
      if (!std::isfinite(v)) v = 0;
      c.garantiaDias = v;
      break;
  }
  app.cfg.cambiar(std::move(c));
  return v;
}

bool cambiarPerfil(App& app, std::string_view campo, const std::string& valor) {
  Perfil p = app.perfil.valor();
  // The pointer aims into the local copy p, so nothing reaches the stored profile until cambiar
  // below.
  std::optional<std::string>* f = campo == "nombre"        ? &p.nombre
                                  : campo == "rif"         ? &p.rif
                                  : campo == "tel"         ? &p.tel
                                  : campo == "dir"         ? &p.dir
                                  : campo == "ig"          ? &p.ig
                                  : campo == "logo"        ? &p.logo
                                  : campo == "condiciones" ? &p.condiciones
                                                           : nullptr;
  if (!f) return false;
  *f = valor;
  // Terms longer than a receipt should carry are cut at a whole character.
  if (campo == "condiciones") *f = texto::primeros(valor, kCondicionesMax);
  app.perfil.cambiar(std::move(p));
  return true;
}

bool cambiarRubro(App& app, std::string_view rubro) {
  for (const auto& r : RUBROS) {
    if (r.key != rubro) continue;
    Config c = app.cfg.valor();
    c.rubro = std::string(rubro);
    app.cfg.cambiar(std::move(c));
    return true;
  }
  return false;
}

std::optional<double> cambiarPrecioTrabajo(App& app, size_t i, std::string_view texto) {
  // The index is checked before the text is read, so the write below stays inside the list.
  if (i >= app.trabajos.valor().size()) return std::nullopt;
  const double v = leerMonto(texto);
  app.trabajos.modificar([&](Trabajos& t) {
    t[i].precio = v;
    return true;
  });
  return v;
}

bool quitarTrabajo(App& app, size_t i) {
  // An index past the end, including the one handlers use for a missing argument, returns false
  // before erase is reached.
  return app.trabajos.modificar([&](Trabajos& t) {
    if (i >= t.size()) return false;
    t.erase(t.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
  });
}

bool agregarTrabajo(App& app, const std::string& nombre, std::string_view precio) {
  const std::string n = texto::recortado(nombre);
  const double p = leerMonto(precio);
  // Written as !(p > 0) so that NaN is refused too; the last test stops infinity.
  if (texto::vacio(n) || !(p > 0) || !std::isfinite(p)) return false;
  return app.trabajos.modificar([&](Trabajos& t) {
    Trabajo nuevo;
    nuevo.id = app.ahora();
    nuevo.name = n;
    nuevo.precio = p;
    t.push_back(std::move(nuevo));
    return true;
  });
}

void reiniciar(App& app) {
  for (const char* k : kClavesReinicio) app.store().del(k);
}

std::optional<double> tasaDeTexto(std::string_view texto) {
  const double v = leerMonto(texto);
  // The same negated form refuses NaN along with zero and negatives.
  if (!std::isfinite(v) || !(v > 0)) return std::nullopt;
  // A rate that rounds to 0.00 would turn every amount in bolivars into 0.
  const double r = redondearComoFmt(v);
  // Checked again after rounding: 0.004 passes the first test but rounds to 0.00.
  if (!(r > 0)) return std::nullopt;
  return r;
}

EstadoTasa estadoTasa(std::string_view texto, double actual, bool recienGuardada, bool atrasada) {
  // A rate just saved is reported as such whatever the field holds.
  if (recienGuardada) return EstadoTasa::Guardada;
  const auto t = tasaDeTexto(texto);
  // A rate behind the day may be saved again as it is: the owner confirms it for today.
  return t && (*t != actual || atrasada) ? EstadoTasa::Guardar : EstadoTasa::SinCambios;
}

}  // namespace vora::admin
