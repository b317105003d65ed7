#pragma once
// What the tests that run the real window share: waiting on the page, and a store
// laid out before the program starts, as the page would find it.

#include <QJsonArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QWebEngineView;

namespace vora::host::prueba {

// Runs a script in the page until it gives a non-empty text, or 30 s pass.
QString esperarJs(QWebEngineView* vista, const QString& script);

// A store with a workshop set up and one order in it (T-0002, Carla Muestra), with the
// PIN's record when given, more orders, and more keys (`masOps`: store operations
// laid over the rest, a shop's profile or settings).
bool sembrar(const QString& carpetaDatos, const QString& pin = {}, const QJsonArray& otrasOrdenes = {},
             const QJsonArray& masOps = {});

// Steps through the administration behind the PIN 2468; each poll does the next
// step whose field or button is on screen. Defines window.__paso(texto) to click a
// button by its text and window.__poner(etiqueta, valor) to type into a field.
extern const char* const kAyudasJs;

// Clicks with the mouse, as the owner does, whatever the page names in
// window.__clicReal (a selector): a click made by a script is no click of the owner's,
// and the window hands nothing to the system for one.
class ClicReal : public QObject {
 public:
  explicit ClicReal(QWebEngineView* v);

 private:
  QWebEngineView* vista_;
  QTimer reloj_;
};

}  // namespace vora::host::prueba
