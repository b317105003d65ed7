#pragma once
// What the order's detail changes itself: the state, the promised date, the notes.

#include <string_view>

#include "domain/registros.h"

namespace vora::ordenes {

// Position of the state in FLUJO, or -1 for a state the program does not know.
int posicion(std::string_view estado);

// Any state from any state; entering "entregado" stamps the delivery time every
// time, leaving it keeps the old stamp.
void setEstado(Orden& o, std::string_view estado, double ahora);

}  // namespace vora::ordenes
