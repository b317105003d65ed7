#pragma once
// The records every screen shares, under their stored JSON names. Every field may
// be absent (older records, sample data); readers use the defaults below.

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "domain/limites.h"
#include "json/registro.h"

namespace vora {

// One labour line of an order.
struct LineaMO {
  std::optional<double> id;
  std::optional<std::string> desc;
  std::optional<std::string> modo;  // "fijo" or "horas"
  std::optional<double> horas;
  std::optional<double> precio;  // the line's whole price
  json::Forma forma;
  static constexpr auto campos() {
    return std::tuple{campo("id", &LineaMO::id), campo("desc", &LineaMO::desc), campo("modo", &LineaMO::modo),
                      cifra("horas", &LineaMO::horas), cifra("precio", &LineaMO::precio)};
  }
};

// One parts line of an order; repId only on lines taken from the inventory.
struct LineaRep {
  std::optional<double> id;
  std::optional<double> repId;
  std::optional<std::string> name;
  std::optional<double> costo;
  std::optional<double> margen;
  std::optional<double> precio;  // unit sale price
  std::optional<double> qty;     // absent or 0 counts as 1
  json::Forma forma;
  static constexpr auto campos() {
    return std::tuple{campo("id", &LineaRep::id),         campo("repId", &LineaRep::repId),
                      campo("name", &LineaRep::name),     cifra("costo", &LineaRep::costo),
                      cifra("margen", &LineaRep::margen), cifra("precio", &LineaRep::precio),
                      cifra("qty", &LineaRep::qty)};
  }
};

// One payment on account; ts identifies it within its order.
struct Abono {
  std::optional<double> monto;
  std::optional<std::string> metodo;
  std::optional<double> ts;
  std::optional<bool> curBs;       // paid in bolivars
  std::optional<double> bcv;       // the rate of its moment
  std::optional<std::string> ref;  // the bank's reference (Pago Móvil, Zelle), as typed
  std::optional<double> bs;        // paid in bolivars: what was received, as read
  json::Forma forma;
  static constexpr auto campos() {
    return std::tuple{cifra("monto", &Abono::monto), campo("metodo", &Abono::metodo), campo("ts", &Abono::ts),
                      campo("curBs", &Abono::curBs), cifra("bcv", &Abono::bcv),       campo("ref", &Abono::ref),
                      cifra("bs", &Abono::bs)};
  }
};

struct Cliente {
  std::optional<std::string> nombre;
  std::optional<std::string> tel;
  std::optional<std::string> doc;  // cédula or RIF, as typed
  json::Forma forma;
  static constexpr auto campos() {
    return std::tuple{campo("nombre", &Cliente::nombre), campo("tel", &Cliente::tel), campo("doc", &Cliente::doc)};
  }
};

struct Equipo {
  std::optional<std::string> tipo;
  std::optional<std::string> marca;
  std::optional<std::string> modelo;
  std::optional<std::string> serial;
  std::optional<std::string> km;
  std::optional<std::string> clave;  // never printed
  std::optional<std::string> falla;
  std::optional<std::string> estadoFisico;              // marks of damage seen at intake, printed on its paper
  std::optional<std::vector<std::string>> recibidoCon;  // what came with it (charger, keys…), printed too
  json::Forma forma;
  static constexpr auto campos() {
    return std::tuple{campo("tipo", &Equipo::tipo),
                      campo("marca", &Equipo::marca),
                      campo("modelo", &Equipo::modelo),
                      campo("serial", &Equipo::serial),
                      campo("km", &Equipo::km),
                      campo("clave", &Equipo::clave),
                      campo("falla", &Equipo::falla),
                      campo("estadoFisico", &Equipo::estadoFisico),
                      campo("recibidoCon", &Equipo::recibidoCon)};
  }
};

// One entry of an order's history: what happened and when. Only the members its
// kind needs are there; the text shown is made from them when it is read.
struct Evento {
  std::optional<double> ts;
  std::optional<std::string> tipo;
  std::optional<std::string> de;  // a state change: from and to (state keys)
  std::optional<std::string> a;
  std::optional<std::string> texto;  // a line's text, a message's, a printed paper's
  std::optional<double> monto;       // dollars
  std::optional<std::string> metodo;
  std::optional<double> bs;  // a payment in bolivars: the bolivars and the rate
  std::optional<double> bcv;
  std::optional<std::string> ref;
  json::Forma forma;
  static constexpr auto campos() {
    return std::tuple{campo("ts", &Evento::ts),         campo("tipo", &Evento::tipo),   campo("de", &Evento::de),
                      campo("a", &Evento::a),           campo("texto", &Evento::texto), cifra("monto", &Evento::monto),
                      campo("metodo", &Evento::metodo), cifra("bs", &Evento::bs),       cifra("bcv", &Evento::bcv),
                      campo("ref", &Evento::ref)};
  }
};

// The customer's signatures, each an image (a PNG data URL, kept apart like the photos).
struct Firmas {
  std::optional<std::string> ingreso;  // when the device was handed in
  std::optional<std::string> entrega;  // when it was taken back
  json::Forma forma;
  static constexpr auto campos() {
    return std::tuple{campo("ingreso", &Firmas::ingreso), campo("entrega", &Firmas::entrega)};
  }
};

// One work order.
// The customer's answer to a quote sent by WhatsApp: "esperando" since it was sent,
// then "aprobada" (with the amount approved) or "rechazada", with when.
struct Aprobacion {
  std::optional<std::string> estado;
  std::optional<double> ts;
  std::optional<double> monto;  // dollars: the quote sent, then the one approved
  json::Forma forma;
  static constexpr auto campos() {
    return std::tuple{campo("estado", &Aprobacion::estado), campo("ts", &Aprobacion::ts),
                      cifra("monto", &Aprobacion::monto)};
  }
};

// Another order named by its id and number: a warranty claim and the order it is for.
struct Enlace {
  std::optional<double> id;
  std::optional<std::string> nro;
  json::Forma forma;
  static constexpr auto campos() { return std::tuple{campo("id", &Enlace::id), campo("nro", &Enlace::nro)}; }
};

struct Orden {
  std::optional<double> id;
  std::optional<std::string> nro;
  std::optional<double> ts;
  std::optional<std::string> estado;
  std::optional<double> entregadoTs;
  std::optional<Cliente> cliente;
  std::optional<Equipo> equipo;
  std::optional<Nulable<double>> promesa;  // 18:00 of the promised day, or null
  std::optional<std::vector<LineaMO>> mo;
  std::optional<std::vector<LineaRep>> rep;
  std::optional<std::vector<Abono>> abonos;
  std::optional<std::string> notas;
  std::optional<std::vector<std::string>> fotos;
  // The same photos larger, for their large view: each at its photo's place, "" where
  // a photo has none (one of before, or kept by an older program).
  std::optional<std::vector<std::string>> fotosGrandes;
  std::optional<std::vector<Evento>> historial;  // oldest first; only ever appended to
  std::optional<Aprobacion> aprobacion;
  std::optional<Enlace> garantiaDe;             // a warranty claim: the delivered order it is for
  std::optional<std::vector<Enlace>> reclamos;  // the claims opened from this order
  std::optional<std::string> tecnico;           // who works on it, from the shop's list
  std::optional<Firmas> firmas;
  json::Forma forma;
  static constexpr auto campos() {
    return std::tuple{campo("id", &Orden::id),
                      campo("nro", &Orden::nro),
                      campo("ts", &Orden::ts),
                      campo("estado", &Orden::estado),
                      campo("entregadoTs", &Orden::entregadoTs),
                      campo("cliente", &Orden::cliente),
                      campo("equipo", &Orden::equipo),
                      campo("promesa", &Orden::promesa),
                      campo("mo", &Orden::mo),
                      campo("rep", &Orden::rep),
                      campo("abonos", &Orden::abonos),
                      campo("notas", &Orden::notas),
                      campo("fotos", &Orden::fotos),
                      campo("fotosGrandes", &Orden::fotosGrandes),
                      campo("historial", &Orden::historial),
                      campo("aprobacion", &Orden::aprobacion),
                      campo("garantiaDe", &Orden::garantiaDe),
                      campo("reclamos", &Orden::reclamos),
                      campo("tecnico", &Orden::tecnico),
                      campo("firmas", &Orden::firmas)};
  }
};

// One entry of the labour catalogue.
struct Trabajo {
  std::optional<double> id;
  std::optional<std::string> name;
  std::optional<double> precio;
  json::Forma forma;
  static constexpr auto campos() {
    return std::tuple{campo("id", &Trabajo::id), campo("name", &Trabajo::name), cifra("precio", &Trabajo::precio)};
  }
};

// One inventory item; a null margin means the default margin applies.
struct Repuesto {
  std::optional<double> id;
  std::optional<std::string> name;
  std::optional<double> costo;
  std::optional<double> stock;
  std::optional<Nulable<double>> margen;
  json::Forma forma;
  static constexpr auto campos() {
    return std::tuple{campo("id", &Repuesto::id), campo("name", &Repuesto::name), cifra("costo", &Repuesto::costo),
                      cifra("stock", &Repuesto::stock), cifra("margen", &Repuesto::margen)};
  }
};

// An expense; one registered from a fixed cost has method "fijo", fijoId and mesKey.
struct Gasto {
  std::optional<double> id;
  std::optional<double> ts;
  std::optional<std::string> desc;
  std::optional<double> monto;
  std::optional<std::string> method;
  std::optional<double> fijoId;
  std::optional<std::string> mesKey;
  std::optional<double> borrado;  // when it was removed (only in the day's removed list)
  json::Forma forma;
  static constexpr auto campos() {
    return std::tuple{campo("id", &Gasto::id),         campo("ts", &Gasto::ts),
                      campo("desc", &Gasto::desc),     cifra("monto", &Gasto::monto),
                      campo("method", &Gasto::method), campo("fijoId", &Gasto::fijoId),
                      campo("mesKey", &Gasto::mesKey), campo("borrado", &Gasto::borrado)};
  }
};

// A fixed monthly cost.
struct GastoFijo {
  std::optional<double> id;
  std::optional<std::string> desc;
  std::optional<double> monto;
  json::Forma forma;
  static constexpr auto campos() {
    return std::tuple{campo("id", &GastoFijo::id), campo("desc", &GastoFijo::desc), cifra("monto", &GastoFijo::monto)};
  }
};

using Ordenes = std::vector<Orden>;
using Gastos = std::vector<Gasto>;
using GastosFijos = std::vector<GastoFijo>;
using Repuestos = std::vector<Repuesto>;
using Trabajos = std::vector<Trabajo>;

// Tolerant reads used everywhere.
inline const std::vector<LineaMO>& moDe(const Orden& o) {
  static const std::vector<LineaMO> vacia;
  return o.mo ? *o.mo : vacia;
}
inline const std::vector<LineaRep>& repDe(const Orden& o) {
  static const std::vector<LineaRep> vacia;
  return o.rep ? *o.rep : vacia;
}
inline const std::vector<Abono>& abonosDe(const Orden& o) {
  static const std::vector<Abono> vacia;
  return o.abonos ? *o.abonos : vacia;
}
// A parts line's quantity: absent, 0 or not a number counts as 1.
inline double cantidadDe(const LineaRep& l) { return l.qty && *l.qty != 0 && !std::isnan(*l.qty) ? *l.qty : 1; }
// A text field as a view, empty when absent.
inline std::string_view textoDe(const std::optional<std::string>& t) {
  return t ? std::string_view(*t) : std::string_view();
}

inline const Cliente& clienteDe(const Orden& o) {
  static const Cliente vacio;
  return o.cliente ? *o.cliente : vacio;
}
inline const Equipo& equipoDe(const Orden& o) {
  static const Equipo vacio;
  return o.equipo ? *o.equipo : vacio;
}
inline std::optional<double> promesaDe(const Orden& o) { return o.promesa ? *o.promesa : std::nullopt; }

}  // namespace vora
