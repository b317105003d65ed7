#pragma once
// A store found damaged at the start: one box says what cannot be read and offers
// the newest automatic backup that holds it; the owner chooses before the page (or
// anything else) touches the store.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

#include "almacen.h"

class QWidget;

namespace vora::host {

// The newest automatic backup holding every damaged key, and its texts for them.
struct Rescate {
  QString nombre;
  QDateTime momento;
  std::map<QString, QByteArray> textos;
};
std::optional<Rescate> rescateDe(const QString& carpeta, const QStringList& claves);

// How the owner reads a key: "las órdenes", "el inventario"…
QString nombreDeClave(const QString& clave);

// What the box says, in one sentence, with its offer.
QString textoDeDanos(const Danos& d, const std::optional<Rescate>& r);

enum class Eleccion { recuperar, abrir, salir };
Eleccion preguntarPorDanos(QWidget* padre, const Danos& d, const std::optional<Rescate>& r);

// The whole start: asks when the store has damage and does what the owner chose
// (the damaged keys set aside, those of the backup written in their place). False
// when the owner chose to leave, nothing written.
bool atenderDanos(Almacen& almacen, QWidget* padre);

}  // namespace vora::host
