#pragma once
// A quote's answer: a WhatsApp message that carries the quote leaves the order
// waiting for the customer; the owner records "Aprobó" or "No aprobó", with when and
// the amount approved, and the answer goes into the order's history.

#include <optional>
#include <string>

#include "domain/registros.h"

namespace vora::ordenes {

// The list of the orders waiting for a quote's answer: not one of the chips, shown
// beside them while there is any.
inline constexpr const char* kEsperando = "esperando";

// Whether the order's WhatsApp message carries its quote (an order in the works with
// something charged: not ready, not waiting for a part, not delivered).
bool llevaPresupuesto(const Orden& o);
// The quote went out now: the order waits for its answer, unless that very amount
// was approved already (the history has the message's own entry already).
void presupuestoEnviado(Orden& o, double ahora);
// The customer's answer, recorded now with the quote's amount of this moment.
Evento respuestaAlPresupuesto(Orden& o, bool aprobo, double ahora);
bool esperaAprobacion(const Orden& o);
// The detail's line: "Esperando aprobación del presupuesto de $38.90 (enviado el
// 4/1/2027 10:32)", "Presupuesto aprobado: $38.90 · 4/1/2027 10:40", "Presupuesto no
// aprobado · 4/1/2027 10:40"; nothing when no quote was sent.
std::optional<std::string> lineaAprobacion(const Orden& o);
// The history's text of an entry of kind "presupuesto".
std::string textoPresupuesto(const Evento& e);

}  // namespace vora::ordenes
