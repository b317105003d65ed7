#pragma once
// What the work-order screens draw, as JSON with every text already written:
// the list with its chips, the intake form, and one order's detail with its
// labour, parts and payments sections.

#include <string>
#include <string_view>

#include "ordenes/ingreso.h"

namespace vora {
class App;
}

namespace vora::ordenes {

// The rows from `desde` on, at most `cuantos` of them (the page draws the list as it scrolls).
std::string vistaLista(App& app, std::string_view filtro, std::string_view query, size_t desde, size_t cuantos);
// What every chip and search of the list starts from (the counts, the orders by
// date) and the search's texts, worked out ahead while the window is idle.
void prepararLista(App& app);
bool prepararBusqueda(App& app, const Plazo& plazo);

struct ConsultaIngreso {
  FormIngreso form;  // as typed so far (the name field gives the suggestions)
  int cliente = -1;  // the suggestion picked, into app.clientesPrev
  int equipo = -1;   // that customer's device in use
};
std::string vistaIngreso(App& app, const ConsultaIngreso& c);

// The detail of the order with this id, or "null" when there is none.
std::string vistaDetalle(App& app, double id);
// The labour catalogue entries whose name holds the search, or the no-match text.
std::string vistaTrabajos(App& app, std::string_view buscar);
// The hint under a bolivar amount, or null.
std::string pistaBs(App& app, std::string_view monto);

}  // namespace vora::ordenes
