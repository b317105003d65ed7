#pragma once
// What an order charges and what it is paid: labour lines, parts lines (with the
// inventory's stock moving in the same action) and payments on account. Each
// operation works on the order and the inventory as they stand and reports what
// the screen must say; nothing here stores anything.

#include <optional>
#include <string>
#include <string_view>

#include "domain/registros.h"

namespace vora::ordenes {

// ---- labour ---------------------------------------------------------------

// A line from a catalogue entry: its name and price, unchanged.
LineaMO lineaDeCatalogo(const Trabajo& t);
// The typed job, or nothing when it adds nothing (no description, no positive amount).
// modo is "horas" or "fijo"; hours at the rate are rounded to cents, a fixed price is not.
std::optional<LineaMO> lineaPersonalizada(std::string_view desc, std::string_view modo, std::string_view horas,
                                          std::string_view precio, double tarifa);
// Hours in their shortest decimal form: 2.5 -> "2.5", 1 -> "1".
std::string horasTexto(double h);
void agregarMO(Orden& o, LineaMO linea, double id);
bool quitarMO(Orden& o, double id);

// ---- parts ----------------------------------------------------------------

inline constexpr const char* kSinStock = "Ese repuesto no tiene stock. Ajústalo en la pantalla Repuestos.";
std::string sinMasStock(std::string_view nombre);

// What an action on a parts line did: changed the order (and perhaps the
// inventory), nothing, or nothing with an alert to show.
struct Efecto {
  bool orden = false;
  bool inventario = false;
  std::string alerta;
};

// The inventory item's id as the picker writes it.
std::string idTexto(double id);
Efecto agregarInv(Orden& o, Repuestos& inv, std::string_view elegido, double margenDef, double id);
// The free line's sale price as it would be stored, or nothing while it would not be added.
std::optional<double> precioManual(std::string_view nombre, std::string_view costo, std::string_view margen,
                                   double margenDef);
Efecto agregarManual(Orden& o, std::string_view nombre, std::string_view costo, std::string_view margen,
                     double margenDef, double id);
Efecto cambiarCantidad(Orden& o, Repuestos& inv, double lineaId, int d);
Efecto quitarRep(Orden& o, Repuestos& inv, double lineaId);

// ---- payments -------------------------------------------------------------

inline constexpr const char* kYaCancelada = "Esta orden ya está cancelada: no tiene saldo pendiente.";

struct PedidoAbono {
  std::string monto;  // as typed
  bool enBs = false;
  std::string metodo = "efectivo";
  bool confirmado = false;  // the user accepted recording only the balance
  std::string ref;          // the bank's reference, as typed (may be empty)
};

// The longest reference kept: a bank's is far shorter; a paste of a whole message is cut.
inline constexpr size_t kLargoReferencia = 60;

// Recorded, nothing done, an alert, or a question whose yes repeats the call confirmed.
struct ResultadoAbono {
  bool registrado = false;
  std::string alerta;
  std::string pregunta;
};
ResultadoAbono abonar(Orden& o, const PedidoAbono& p, double tasa, double ahora);
bool quitarAbono(Orden& o, double ts);

// The hint under a bolivar amount: the amount read as a plain number (no comma rule).
std::optional<double> montoSimple(std::string_view t);

}  // namespace vora::ordenes
