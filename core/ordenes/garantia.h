#pragma once
// The work's warranty: from the day an order was delivered, as many days as the
// shop's settings give (garantiaDias), the last of them included.

#include <optional>
#include <string>

#include "domain/registros.h"

namespace vora::ordenes {

// The last day of the warranty (its start, local time) of an order delivered at
// `entrega`; nothing without days of warranty.
std::optional<double> finDeGarantia(double entrega, double garantiaDias);

// The detail's line for a delivered order: "En garantía hasta 3/2/2027", or
// "Garantía vencida el 3/2/2027" once that day is over; nothing for an order not
// delivered (or delivered before the program kept when) or without days of warranty.
std::optional<std::string> lineaGarantia(const Orden& o, double garantiaDias, double ahora);

}  // namespace vora::ordenes
