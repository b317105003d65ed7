#pragma once
// The sample data the first-run setup can load, relative to T, the moment the
// program last started.

#include "domain/registros.h"

namespace vora {

Trabajos TRABAJOS_INIT();
Repuestos REPUESTOS_INIT();
Ordenes ORDENES_INIT(double T);

}  // namespace vora
