// The money screens' calls: expenses (gastos_handlers.cpp), the balance and the
// daily closing (balance_handlers.cpp) and the home screen (inicio_handlers.cpp).

#include "caja/handlers.h"

#include "app/registro.h"

namespace vora {

void registrarCaja(Registro& r) {
  registrarGastos(r);
  registrarBalance(r);
  registrarInicio(r);
}

}  // namespace vora
