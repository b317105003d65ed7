#pragma once
// What the tests that run the real window share: waiting on the page, and a store
// laid out before the program starts, as the page would find it.

#include <QJsonArray>
#include <QString>

class QWebEngineView;

namespace vora::host::prueba {

// Runs a script in the page until it gives a non-empty text, or 30 s pass.
QString esperarJs(QWebEngineView* vista, const QString& script);

// A store with a workshop set up and one order in it (T-0002, Carla Muestra), with the
// PIN's record when given, more orders, and more keys (`masOps`: store operations
// laid over the rest, a shop's profile or settings).
bool sembrar(const QString& carpetaDatos, const QString& pin = {}, const QJsonArray& otrasOrdenes = {},
             const QJsonArray& masOps = {});

}  // namespace vora::host::prueba
