#pragma once
// The constant tables that give coded fields their meaning, in display order.

#include <array>
#include <span>
#include <string_view>

namespace vora {

struct MetodoPago {
  std::string_view key, name, icon, color;
  bool referencia;  // the bank gives the payment a reference worth keeping
  bool enBs;        // its money is bolivars (a payment taken by it starts in Bs)
};
inline constexpr std::array<MetodoPago, 5> PAY{{
    {"pm", "Pago Móvil", "phone", "#2ED8A3", true, true},
    {"pdv", "Punto de venta", "card", "#0984E3", true, true},
    {"zelle", "Zelle", "banknote", "#6C5CE7", true, false},
    {"binance", "Binance", "coin", "#F0B90B", true, false},
    {"efectivo", "Efectivo $", "dollar", "#00B894", false, false},
}};

struct Estado {
  std::string_view key, label, color;
};
inline constexpr std::array<Estado, 6> ESTADOS{{
    {"recibido", "Recibido", "#5EAAE0"},
    {"diagnostico", "En diagnóstico", "#A99BFF"},
    {"repuesto", "Esperando repuesto", "#F5A623"},
    {"reparacion", "En reparación", "#3B82F6"},
    {"listo", "Listo para entregar", "#2ED8A3"},
    {"entregado", "Entregado", "#7A8699"},
}};
// The fixed sequence of states: the order of display and the meaning of "next".
inline constexpr std::array<std::string_view, 6> FLUJO{"recibido",   "diagnostico", "repuesto",
                                                       "reparacion", "listo",       "entregado"};

struct Tipo {
  std::string_view key, label, emoji, idLabel;
  bool km;     // asks for the mileage
  bool clave;  // asks for the unlock code
};
inline constexpr std::array<Tipo, 6> TIPOS{{
    {"vehiculo", "Vehículo", "🚗", "Placa", true, false},
    {"moto", "Moto", "🏍️", "Placa", true, false},
    {"telefono", "Teléfono", "📱", "IMEI / Serial", false, true},
    {"computo", "Computadora", "💻", "Serial", false, true},
    {"electro", "Electrodoméstico", "🔌", "Serial", false, false},
    {"otro", "Otro equipo", "🧰", "Referencia", false, false},
}};

struct Rubro {
  std::string_view key, label, emoji;
  std::span<const std::string_view> tipos;
  std::string_view def;
};
namespace detalle {
inline constexpr std::array<std::string_view, 3> kTiposMecanica{"vehiculo", "moto", "otro"};
inline constexpr std::array<std::string_view, 4> kTiposTecnico{"telefono", "computo", "electro", "otro"};
inline constexpr std::array<std::string_view, 6> kTiposMixto{"vehiculo", "moto",    "telefono",
                                                             "computo",  "electro", "otro"};
}  // namespace detalle
inline constexpr std::array<Rubro, 3> RUBROS{{
    {"mecanica", "Dozezu mecánico", "🔧", detalle::kTiposMecanica, "vehiculo"},
    {"tecnico", "Servicio técnico", "📱", detalle::kTiposTecnico, "telefono"},
    {"mixto", "Dozezu y servicio técnico", "🧰", detalle::kTiposMixto, "vehiculo"},
}};

// Lookups. An unknown payment method or state has no row (shown by its key); an
// unknown device type is shown as "otro"; an empty or unknown business line
// offers the types of "mixto".
const MetodoPago* pagoDe(std::string_view key);
const Estado* estadoDe(std::string_view key);
// A method's or a state's name to show: its row's, or the key itself when unknown.
std::string_view nombreDePago(std::string_view key);
std::string_view etiquetaDeEstado(std::string_view key);
const Tipo& tipoDe(std::string_view key);
// What usually comes with a device of this kind, offered as a checklist at intake.
std::span<const std::string_view> accesoriosDe(std::string_view tipo);
const Rubro& rubroDe(std::string_view key);
std::span<const std::string_view> tiposDeRubro(std::string_view rubro);
std::string_view tipoPorDefecto(std::string_view rubro);

}  // namespace vora
