#pragma once
// The parts inventory: how the new-item form is read, the stock levels and the
// warning banner, the margin traffic light of the form, and the stock steps.

#include <optional>
#include <string>
#include <string_view>

#include "domain/ajustes.h"
#include "domain/registros.h"

namespace vora::inventario {

inline constexpr double STOCK_BAJO = 3;

// The form as typed.
struct FormRepuesto {
  std::string nombre, costo, stock, margen;
};

// The margin field: the leading decimal number, the comma as its decimal point as
// in every amount field; nothing when the field is empty or does not begin with a number.
std::optional<double> leerMargen(std::string_view texto);

// The new item, or nothing when the name is blank or the cost is not above 0.
std::optional<Repuesto> leerNuevo(const FormRepuesto& f, double ahora);

struct Nivel {
  std::string texto;
  std::string_view color;
};
Nivel nivel(double stock);

struct Aviso {
  std::string texto;
  bool rojo = false;
};
// "1 agotado · 2 con poco stock — conviene reponer"; nothing when all is stocked.
std::optional<Aviso> aviso(const Repuestos& lista);

struct Chip {
  std::string texto;
  std::string_view color;
  std::string fondo;  // the colour at alpha 0x1f
};
// The form's traffic light; nothing while the cost field reads no cost above 0.
std::optional<Chip> chip(const FormRepuesto& f, double margenRep, const Finanzas& fz);

// The larger of 0 and stock + d.
double stockDelta(double stock, double d);

// An item corrected in place, by the new-item form's rules (a blank name or a cost
// not above 0 changes nothing): its id stays, so the order lines taken from it still
// point at it (they keep their own name, cost and price). False when refused.
bool editar(Repuesto& r, const FormRepuesto& f);

// A typed quantity to add to or take from the stock: "+50", "50", "-3", "−3", "2,5".
// Nothing when it holds no quantity (blank, 0, not a number).
std::optional<double> leerAjuste(std::string_view texto);

}  // namespace vora::inventario
