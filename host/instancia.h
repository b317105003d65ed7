#pragma once
// One running program per data folder: two windows over one store would overwrite
// each other's changes. A second start hands over to the first (its window comes to
// the front) and ends without touching the store.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <memory>

namespace vora::host {

class InstanciaUnica : public QObject {
  Q_OBJECT
 public:
  explicit InstanciaUnica(const QString& carpetaDatos, QObject* parent = nullptr);

  // True when this start owns the folder. A lock left by a process that no longer
  // exists is taken over. False: the running one was asked to show itself, or could
  // not be reached (then `alcanzada` is false).
  bool tomar(bool* alcanzada = nullptr);

 signals:
  // Another start asked this one to come to the front.
  void traerAlFrente();

 private:
  QString carpeta_;
  std::unique_ptr<QLockFile> candado_;
  QLocalServer* servidor_ = nullptr;
};

}  // namespace vora::host
