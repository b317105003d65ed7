#pragma once
// What the tests that run the real window share: waiting on the page, and a store
// laid out before the program starts, as the page would find it.

#include <QApplication>
#include <QJsonArray>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QTimer>

#include "ventana.h"

class QWebEngineView;

namespace vora::host::prueba {

// The program's window made as its main makes it (the app's scheme first, one
// application, the window shown), for a phase of a test or a benchmark run.
class ProgramaEnVentana {
 public:
  ProgramaEnVentana(int& argc, char** argv);
  Ventana& ventana() { return ventana_; }
  QWebEngineView* vista() { return ventana_.vista(); }

 private:
  struct Esquema {
    Esquema();
  } esquema_;  // before the application and the window: the scheme, the program's name
  QApplication app_;
  Ventana ventana_;
};

// Runs this test program's phase `nombre` in a process of its own over `entorno`;
// all it printed, once it ended (or was stopped after `ms`).
QString correrFase(const QString& nombre, const QProcessEnvironment& entorno, int ms = 180000);

// Runs a script in the page until it gives a non-empty text, or 30 s pass.
QString esperarJs(QWebEngineView* vista, const QString& script);

// One change through the page, as the owner makes it: the navigation's theme button,
// waited for (up to 15 s) until the window's store holds it; whether it did.
bool cambiarTemaYGuardar(Ventana& ventana, QWebEngineView* vista);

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
