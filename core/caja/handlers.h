#pragma once
// The money screens' calls, a file each: expenses, the balance and closing, home.

namespace vora {

class Registro;

void registrarGastos(Registro& r);
void registrarBalance(Registro& r);
void registrarInicio(Registro& r);

}  // namespace vora
