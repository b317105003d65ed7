/*
 * Works out when a warranty ends and turns a returned device into a new order linked to the
 * delivered one. lineaGarantia and preguntaReclamo both compare the start of today with the day
 * finDeGarantia gives, so the line and the question change on the same day. abrirReclamo edits the
 * delivered order in place and returns the claim, which the caller must store.
 */
#include "ordenes/garantia.h"

#include <algorithm>
#include <cmath>

#include "ordenes/historial.h"
#include "time/calendario.h"

namespace vora::ordenes {

std::optional<double> finDeGarantia(double entrega, double garantiaDias) {
  // Less than one whole day, NaN or infinity means no warranty, as does a missing delivery time
  // given as 0.
  if (!(garantiaDias >= 1) || !std::isfinite(garantiaDias) || !(entrega > 0)) return std::nullopt;
  const auto f = tiempo::local(entrega);
  // Part days are dropped, so 30.9 counts as 30. The cap is applied before the cast, which keeps
  // the value within an int.
  const int dias = static_cast<int>(std::min(std::floor(garantiaDias), 36500.0));  // a hundred years at most
  // By the calendar, at noon: a day is a day whatever the clock's changes.
  return tiempo::inicioDia(tiempo::desdeLocal(f.anio, f.mes, f.dia + dias, 12));
}

std::optional<std::string> lineaGarantia(const Orden& o, double garantiaDias, double ahora) {
  if (o.estado.value_or("") != "entregado" || !o.entregadoTs) return std::nullopt;
  const auto fin = finDeGarantia(*o.entregadoTs, garantiaDias);
  if (!fin) return std::nullopt;
  const std::string dia = tiempo::fechaCorta(*fin);
  return tiempo::inicioDia(ahora) > *fin ? "Garantía vencida el " + dia : "En garantía hasta " + dia;
}

std::optional<std::string> preguntaReclamo(const Orden& entregada, double garantiaDias, double ahora) {
  const auto fin = entregada.entregadoTs ? finDeGarantia(*entregada.entregadoTs, garantiaDias) : std::nullopt;
  if (fin && tiempo::inicioDia(ahora) <= *fin) return std::nullopt;
  const std::string nro = entregada.nro.value_or("");
  if (!fin) return "La orden " + nro + " no tiene garantía vigente. ¿Abrir el reclamo de todos modos?";
  return "La garantía de " + nro + " venció el " + tiempo::fechaCorta(*fin) + ". ¿Abrir el reclamo de todos modos?";
}

Orden abrirReclamo(Orden& entregada, const std::string& nro, double ahora) {
  Orden o;
  o.id = ahora;
  o.nro = nro;
  o.ts = ahora;
  o.estado = "recibido";
  o.cliente = entregada.cliente;
  // A copy, so the resets below leave the delivered order's own device record intact.
  Equipo e = entregada.equipo.value_or(Equipo{});
  // What it looked like and came with then is not what it is now: asked anew.
  e.estadoFisico.reset();
  e.recibidoCon.reset();
  e.falla = "Reclamo de garantía de " + entregada.nro.value_or("");
  o.equipo = std::move(e);
  // Sets the outer optional with an empty inner one: the promise field is present but holds no
  // date.
  o.promesa.emplace(std::nullopt);
  o.mo.emplace();
  o.rep.emplace();
  o.abonos.emplace();
  o.notas = "";
  o.fotos.emplace();
  Enlace de;
  de.id = entregada.id;
  de.nro = entregada.nro;
  o.garantiaDe = de;
  Evento reclamo = evento("garantia", ahora);
  reclamo.texto = "Reclamo de garantía de " + entregada.nro.value_or("");
  o.historial.emplace(std::vector<Evento>{creada(ahora), reclamo});
  Enlace a;
  a.id = o.id;
  a.nro = nro;
  if (!entregada.reclamos) entregada.reclamos.emplace();
  entregada.reclamos->push_back(a);
  return o;
}

std::optional<std::string> lineaReclamos(const Orden& o) {
  // A claim that has claims of its own shows only where it came from.
  if (o.garantiaDe) return "Garantía de " + o.garantiaDe->nro.value_or("");
  if (!o.reclamos || o.reclamos->empty()) return std::nullopt;
  std::string t;
  for (const auto& r : *o.reclamos) t += (t.empty() ? "" : ", ") + r.nro.value_or("");
  return (o.reclamos->size() == 1 ? "Reclamo de garantía: " : "Reclamos de garantía: ") + t;
}

}  // namespace vora::ordenes
