#pragma once
// The other PCs' commits, as they happen: a connection of its own that LISTENs on the
// program's channel and says which keys another PC changed. The server tells it the
// moment a batch commits; a check every few seconds finds a connection that died
// quietly (a cable pulled), and once it is back every key counts as changed, since
// what was said meanwhile never arrived.

#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <memory>

#include "servidor/conexion.h"

namespace vora::host::servidor {

class Escucha : public QObject {
  Q_OBJECT
 public:
  // `equipo`: this PC's mark on its own batches (AlmacenServidor::equipo), not told back.
  Escucha(DatosServidor datos, QString carpeta, QByteArray equipo, QObject* padre = nullptr);
  bool empezar(QString* error);
  bool conectada() const { return c_.abierta(); }

 signals:
  // The keys another PC changed; {"*"}: any of them may have.
  void cambiaron(const QStringList& claves);
  void conexionPerdida();
  void conexionRecuperada();

 private:
  void leer();
  void revisar();
  bool escuchar(QString* error);

  DatosServidor datos_;
  QString carpeta_;
  QByteArray equipo_;
  Conexion c_;
  std::unique_ptr<QSocketNotifier> aviso_;
  QTimer revision_;
};

}  // namespace vora::host::servidor
