#pragma once
// The intake form's rules: returning customers found in past orders, the
// suggestions under the name field, when the form is complete, the phone check,
// and the new order built from what was typed.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "domain/telefono.h"

#include "domain/registros.h"
#include "time/plazo.h"

namespace vora::ordenes {

struct EquipoPrev {
  std::string tipo, marca, modelo, serial, clave, km;
  double ts = 0;
  int veces = 0;  // orders seen with this device
};

struct ClientePrev {
  std::string nombre, tel;
  double ts = 0;
  std::vector<EquipoPrev> equipos;  // newest first
  std::string doc;                  // cédula or RIF, when one was ever typed
};

// Customers of past orders, in the order their keys first appear in the list.
std::vector<ClientePrev> clientesPrev(const Ordenes& lista);

// The same, built a slice at a time while the window is idle. The list must be the
// one it started on, changed at most where the customers do not look (the notes).
class ArmadoClientes {
 public:
  // Goes on through the list until the slice ends; true once every order is seen.
  bool seguir(const Ordenes& lista, const Plazo& plazo);
  // The customers, once seguir answered true; the builder starts over after it.
  std::vector<ClientePrev> terminar();

  struct Indices {
    std::unordered_map<std::string, size_t> clientes, equipos;
    std::string clave, buf, cliente;
  };

 private:
  std::vector<ClientePrev> out_;
  Indices ix_;
  size_t visto_ = 0;  // orders seen so far
};

// What of an order the customers above are made of: equal keys before and after a
// change mean that change left them as they were.
std::string claveEnIngreso(const Orden& o);

// The customers offered for what is typed in the name field: at most 6, as indices into prev.
std::vector<size_t> sugerencias(const std::vector<ClientePrev>& prev, std::string_view escrito);
// The second line of a suggestion: phone and device summary, or "cliente anterior".
std::string lineaSugerencia(const ClientePrev& c);

// What the form holds, as typed.
struct FormIngreso {
  std::string nombre, tel, doc;
  std::string tipo, marca, modelo, serial, km, clave, falla;
  std::string estadoFisico;               // optional: only kept when something is written
  std::vector<std::string> accesorios;    // ticked in the type's checklist (accesoriosDe)
  std::string accesoriosOtro;             // anything else that came with it
  std::optional<std::string> promesa;     // "YYYY-MM-DD"
  std::optional<std::string> foto;        // reduced JPEG as a data URL
  std::vector<std::string> fotos;         // or several, in the order taken (foto: the one of older callers)
  std::vector<std::string> fotosGrandes;  // the same, larger, at the same places
  std::string firma;                      // the customer's signature, checked by the pad (ordenes/firmas.h)
};

bool completo(const FormIngreso& f);
// What came with the device: the ticked items of its type's list, in that list's
// order, then what was written besides; nothing when neither.
std::optional<std::vector<std::string>> recibidoCon(const FormIngreso& f);
// "Cargador, SIM, estuche azul".
std::string textoRecibidoCon(const Equipo& e);
// The phone's rule is the customer card's too (domain/telefono.h).
inline constexpr const char* kPreguntaTelefono =
    "El teléfono no parece válido (ej. 0414-1234567). Se usa para avisar por WhatsApp. ¿Guardar de todos modos?";

// 18:00 local time of a date typed as "YYYY-MM-DD"; nothing when it is not one.
std::optional<double> promesaDeFecha(std::string_view fecha);
// A promise typed in an order's detail, once the date is whole and plausible: of this
// year (of `ahora`) up to five years on. A date field fills its year digit by digit
// ("0002", "0020", "0202"…), and none of those is a promise.
std::optional<double> promesaPlausible(std::string_view fecha, double ahora);
// The local calendar date of a promise as "YYYY-MM-DD".
std::string fechaDePromesa(double promesa);

// The new order, numbered after the highest in the list.
Orden nuevaOrden(const FormIngreso& f, const Ordenes& lista, double ahora);

}  // namespace vora::ordenes
