/*
 * Turns the setup form's typed text into hints and, on starting, into stored settings. The margin
 * hint and empezar both read the margin through leerCampoBienvenida with a default of 30, so the
 * price shown matches the margin saved. empezar changes nothing until puedeEmpezar accepts the
 * form; it then either updates the bound records or writes the store directly.
 */
#include "app/bienvenida.h"

#include <cmath>

#include "app/app.h"
#include "domain/catalogos.h"
#include "domain/dinero.h"
#include "domain/muestra.h"
#include "json/registro.h"
#include "store/claves.h"
#include "text/texto.h"

namespace vora {

double leerCampoBienvenida(const std::string& texto, double defecto) {
  // As every amount field reads: "12,5" is 12.5.
  const double v = leerMonto(texto);
  // 0 counts as not filled in, so a field can't be set to zero here.
  return v == 0 ? defecto : v;
}

std::string pistaMargen(const std::string& margenTexto) {
  const double m = leerCampoBienvenida(margenTexto, 30);
  // The margin is shown as typed but priced as read: "45" gives 10 * 1.45, so $14.50.
  return "Con " + (margenTexto.empty() ? std::string("30") : margenTexto) +
         "%: un repuesto que te cuesta $10 se vende en $" + fmt(10 * (1 + m / 100)) + ".";
}

std::optional<std::string> equiposDeRubro(const std::string& rubro) {
  bool conocido = false;
  for (const auto& r : RUBROS) conocido = conocido || r.key == rubro;
  if (!conocido) return std::nullopt;
  std::string t = "Se activarán los equipos: ";
  bool primero = true;
  for (auto key : tiposDeRubro(rubro)) {
    if (key == "otro") continue;
    const Tipo& tipo = tipoDe(key);
    if (!primero) t += ", ";
    // Cleared only once a type is written, so a skipped "otro" at the front leaves no stray comma.
    primero = false;
    t += std::string(tipo.emoji) + " " + std::string(tipo.label);
  }
  return t + ".";
}

std::string placeholderNombre(const std::string& rubro) {
  return rubro == "tecnico" ? "Ej: TecnoFix Servicio Técnico" : "Ej: Dozezu El Rayo";
}

bool puedeEmpezar(const FormBienvenida& f) { return !f.rubro.empty() && !texto::vacio(f.nombre); }

Arranque empezar(App& app, const FormBienvenida& f) {
  if (!puedeEmpezar(f)) return Arranque::Nada;
  // Copies of the bound values, so fields the form lacks keep what they held.
  Perfil perfil = app.perfil.valor();
  perfil.nombre = texto::recortado(f.nombre);
  Config cfg = app.cfg.valor();
  cfg.rubro = f.rubro;
  cfg.tarifaHora = leerCampoBienvenida(f.tarifa, 10);
  cfg.margenRep = leerCampoBienvenida(f.margen, 30);
  if (!f.conEjemplo) {
    app.perfil.cambiar(std::move(perfil));
    app.cfg.cambiar(std::move(cfg));
    return Arranque::Listo;
  }
  // Written as they are, in this order; a refused write is let go, as the reload
  // reads whatever the store kept.
  Store& s = app.store();
  // The bound records in app are not updated on this path; the written values come into use after
  // the restart Recargar asks for.
  s.rawSet(claves::kOrdenes, json::aTexto(ORDENES_INIT(app.inicio())));
  s.rawSet(claves::kRepuestos, json::aTexto(REPUESTOS_INIT()));
  s.rawSet(claves::kTrabajos, json::aTexto(TRABAJOS_INIT()));
  s.rawSet(claves::kPerfil, json::aTexto(perfil));
  s.rawSet(claves::kCfg, json::aTexto(cfg));
  return Arranque::Recargar;
}

}  // namespace vora
