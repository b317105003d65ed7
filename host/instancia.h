#pragma once
// One running program per data folder: two windows over one store would overwrite
// each other's changes. A second start hands over to the first (its window comes to
// the front) and ends without touching the store.

#include <QLocalServer>
#include <QObject>

#include "sistema.h"

namespace vora::host {

class InstanciaUnica : public QObject {
  Q_OBJECT
 public:
  explicit InstanciaUnica(const QString& carpetaDatos, QObject* parent = nullptr);

  // True when this start owns the folder. The lock is the system's: a process that
  // no longer exists holds none. False: the running one was asked to show itself, or could
  // not be reached (then `alcanzada` is false), or the lock could not be taken at all
  // (then `fallo` says why, and the store must not be opened: another copy may hold it).
  bool tomar(bool* alcanzada = nullptr, QString* fallo = nullptr);

 signals:
  // Another start asked this one to come to the front.
  void traerAlFrente();

 private:
  QString carpeta_;
  sistema::Candado candado_;
  QLocalServer* servidor_ = nullptr;
};

}  // namespace vora::host
