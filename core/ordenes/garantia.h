#pragma once
// The work's warranty: from the day an order was delivered, as many days as the
// shop's settings give (garantiaDias), the last of them included.

#include <optional>
#include <string>
#include <vector>

#include "domain/registros.h"

namespace vora::ordenes {

// The last day of the warranty (its start, local time) of an order delivered at
// `entrega`; nothing without days of warranty.
std::optional<double> finDeGarantia(double entrega, double garantiaDias);

// The detail's line for a delivered order: "En garantía hasta 3/2/2027", or
// "Garantía vencida el 3/2/2027" once that day is over; nothing for an order not
// delivered (or delivered before the program kept when) or without days of warranty.
std::optional<std::string> lineaGarantia(const Orden& o, double garantiaDias, double ahora);

// A warranty claim: the device came back. A new order for the same customer and
// device (nothing charged until the owner adds it), linked both ways with the
// delivered one, each noting it in its history.
// The question asked first when the warranty is over; nothing while it holds.
std::optional<std::string> preguntaReclamo(const Orden& entregada, double garantiaDias, double ahora);
// The claim's new order (number `nro`, made `ahora`); `entregada` gets its link.
Orden abrirReclamo(Orden& entregada, const std::string& nro, double ahora);
// "Garantía de T-0042" on the claim; "Reclamos de garantía: T-0057, T-0060" on the order.
std::optional<std::string> lineaReclamos(const Orden& o);

}  // namespace vora::ordenes
