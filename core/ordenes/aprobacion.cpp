/*
 * Keeps the state of a quote in the order's aprobacion, which sending and answering replace whole,
 * so state, time and amount change together. The answer is also returned as an Evento, whose text
 * textoPresupuesto later turns into a sentence.
 */
#include "ordenes/aprobacion.h"

#include "domain/dinero.h"
#include "ordenes/historial.h"
#include "ordenes/lista.h"
#include "time/calendario.h"

namespace vora::ordenes {

namespace {
Evento respuesta(std::string_view que, double monto, double ahora) {
  Evento e = evento("presupuesto", ahora);
  e.texto = std::string(que);
  e.monto = monto;
  return e;
}
}  // namespace

bool llevaPresupuesto(const Orden& o) {
  // An order without a state passes this test, so its total alone decides.
  const std::string estado = o.estado.value_or("");
  return estado != "listo" && estado != "entregado" && estado != "repuesto" && ordTotal(o) > 0;
}

void presupuestoEnviado(Orden& o, double ahora) {
  if (!llevaPresupuesto(o)) return;
  const double total = ordTotal(o);
  // The total is above 0 here, so -1 makes an approval without an amount never match. Approved at
  // 30 and now 38.90, the order waits again.
  if (o.aprobacion && o.aprobacion->estado.value_or("") == "aprobada" && o.aprobacion->monto.value_or(-1) == total)
    return;
  Aprobacion a;
  a.estado = "esperando";
  a.ts = ahora;
  a.monto = total;
  o.aprobacion = a;
}

Evento respuestaAlPresupuesto(Orden& o, bool aprobo, double ahora) {
  const double total = ordTotal(o);
  Aprobacion a;
  a.estado = aprobo ? "aprobada" : "rechazada";
  a.ts = ahora;
  a.monto = total;
  o.aprobacion = a;
  // The event is only returned: the caller must put it in the history. Its words end in -o, unlike
  // the stored states, and textoPresupuesto compares against them.
  return respuesta(aprobo ? "aprobado" : "rechazado", total, ahora);
}

bool esperaAprobacion(const Orden& o) {
  // An order no longer active stops counting, even with "esperando" still stored.
  return o.aprobacion && o.aprobacion->estado.value_or("") == "esperando" && activa(o);
}

std::optional<std::string> lineaAprobacion(const Orden& o) {
  if (!o.aprobacion) return std::nullopt;
  const std::string estado = o.aprobacion->estado.value_or("");
  const double ts = o.aprobacion->ts.value_or(0), monto = o.aprobacion->monto.value_or(0);
  if (estado == "esperando")
    return "Esperando aprobación del presupuesto de $" + fmt(monto) + " (enviado el " + tiempo::fechaHora(ts) + ")";
  if (estado == "aprobada") return "Presupuesto aprobado: $" + fmt(monto) + " · " + tiempo::fechaHora(ts);
  if (estado == "rechazada") return "Presupuesto no aprobado · " + tiempo::fechaHora(ts);
  return std::nullopt;
}

std::string textoPresupuesto(const Evento& e) {
  const std::string que = e.texto.value_or(""), monto = "$" + fmt(e.monto.value_or(0));
  if (que == "aprobado") return "El cliente aprobó el presupuesto: " + monto;
  if (que == "rechazado") return "El cliente no aprobó el presupuesto de " + monto;
  return "Presupuesto: " + que;
}

}  // namespace vora::ordenes
