#pragma once
// The phases of the real program, by subject: each a function of the window it runs
// in, found by its name.

#include <QString>
#include <functional>
#include <map>

class QWebEngineView;

namespace vora::host {
class Ventana;
}

namespace vora::host::prueba {

using Fase = std::function<void(Ventana& ventana, QWebEngineView* vista)>;
using Fases = std::map<QString, Fase>;

void fasesDeVentana(Fases& f);
void fasesDeCopias(Fases& f);
void fasesDelAlmacen(Fases& f);

}  // namespace vora::host::prueba
