#pragma once
// The navigation entries in display order, and which of them the PIN closes.

#include <array>
#include <string_view>

namespace vora {

struct EntradaNav {
  std::string_view id;
  std::string_view label;
  std::string_view icon;
  bool protegido;
};

inline constexpr std::array<EntradaNav, 9> NAV{{
    {"home", "Inicio", "home", false},
    {"ordenes", "Órdenes", "clipboard", false},
    {"clientes", "Clientes", "users", false},
    {"cierre", "Cierre del día", "printer", true},
    {"repuestos", "Repuestos", "cog", true},
    {"gastos", "Gastos", "wallet", true},
    {"reportes", "Reportes", "trending", true},
    {"balance", "Balance", "chart", true},
    {"admin", "Administrador", "shield", true},
}};

// The entry of an id, or nullptr for an id that is not in the table.
const EntradaNav* entradaNav(std::string_view id);

}  // namespace vora
