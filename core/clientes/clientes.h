#pragma once
// The customers: built from the orders every time, never stored. One entry per
// customer key (the phone as stored, else the name, trimmed; exact and
// case-sensitive), the customer card's devices and history, and the two changes
// the screen makes to the orders: an edit of name and phone, and a merge.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/registros.h"

namespace vora::clientes {

// The order's customer key; empty when it has neither phone nor name.
std::string_view clave(const Orden& o);

struct Entrada {
  std::string clave, nombre, tel;  // name and phone of the customer's first order in the list
  int ordenes = 0;
  double deuda = 0;   // sum of the balances
  double ultima = 0;  // latest reception time
  std::string doc;    // cédula or RIF: the first one found in list order
};

// Every customer, in order of first appearance in the list: one pass over the orders.
std::vector<Entrada> entradas(const Ordenes& lista);

// The entries that pass the search (name lower-cased contains it lower-cased, or
// phone contains it as typed; blanks only: all), newest last first, ties in
// first-appearance order. Positions into `todas`.
std::vector<size_t> filtrar(const std::vector<Entrada>& todas, std::string_view busqueda);

struct Dispositivo {
  std::string tipo, marca, modelo, serial, km;
  int trabajos = 0;
};

struct Ficha {
  Entrada entrada;
  double facturado = 0;                 // sum of the order totals
  std::vector<Dispositivo> equipos;     // newest first
  std::vector<const Orden*> historial;  // newest first
};

// The card of one customer; nothing when no order has that key.
std::optional<Ficha> ficha(const Ordenes& lista, std::string_view clave);

// An edit of name and phone, checked: the trimmed texts, or why not.
struct Edicion {
  std::string nombre, tel;
  bool nombreVacio = false;
  bool telefonoDudoso = false;  // not 0 + 10 digits nor 58 + 10 digits: ask first
};
Edicion revisarEdicion(std::string_view nombre, std::string_view tel);

inline constexpr const char* kNombreVacio = "El nombre no puede estar vacío.";
inline constexpr const char* kPreguntaTelefono =
    "El teléfono no parece válido (ej. 0414-1234567). ¿Guardar de todos modos?";
std::string preguntaFusion(std::string_view otro, std::string_view elegido);

// Sets name and phone (and the ID, when given) on every order with this customer
// key, each order's history telling what changed (a merge as such); the positions changed.
struct Reasignacion {
  std::string nombre, tel;
  std::optional<std::string> doc;  // none: each order keeps its own
  double ahora = 0;
  bool fusion = false;
};
std::vector<size_t> reasignar(Ordenes& lista, std::string_view clave, const Reasignacion& r);

// The key a customer gets with this name and phone.
inline std::string claveDe(const std::string& nombre, const std::string& tel) { return tel.empty() ? nombre : tel; }

}  // namespace vora::clientes
