#include "instancia.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QThread>

#include "copias.h"
#include "dialogos.h"

namespace vora::host {

namespace {

// The running program's address: one per data folder (and so per user).
QString nombreDelServidor(const QString& carpeta) {
  const QByteArray h = QCryptographicHash::hash(QDir(carpeta).absolutePath().toUtf8(), QCryptographicHash::Sha256);
  return "com.vora.taller-" + QString::fromLatin1(h.toHex().left(16));
}

}  // namespace

InstanciaUnica::InstanciaUnica(const QString& carpetaDatos, QObject* parent)
    : QObject(parent), carpeta_(carpetaDatos) {}

bool InstanciaUnica::tomar(bool* alcanzada, QString* fallo) {
  QDir().mkpath(carpeta_);
  const int e = candado_.tomar(rutaParaElSistema(carpeta_ + "/vora.lock"));
  if (e == 0) {
    const QString nombre = nombreDelServidor(carpeta_);
    QLocalServer::removeServer(nombre);  // a socket left by a killed run
    servidor_ = new QLocalServer(this);
    servidor_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(servidor_, &QLocalServer::newConnection, this, [this] {
      while (QLocalSocket* s = servidor_->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        emit traerAlFrente();
      }
    });
    servidor_->listen(nombre);
    return true;
  }
  // No lock could be made at all (a folder in the lock's place, a data folder that
  // cannot be written): nothing tells whether another copy holds the store.
  if (e != sistema::Candado::kOcupado) {
    if (alcanzada) *alcanzada = false;
    if (fallo)
      *fallo = "no se pudo tomar el candado " + QDir::toNativeSeparators(carpeta_ + "/vora.lock") + " (" +
               razonDelSistema(e) +
               "). Si otra copia del programa está abierta, ciérrala; si no, borra ese "
               "archivo o carpeta y vuelve a abrir VORA Dozezu.";
    return false;
  }
  // A double click starts two at once: the one holding the lock may not be
  // listening yet, so knock again for a moment.
  QLocalSocket s;
  bool ok = false;
  for (int intento = 0; intento < 20 && !ok; ++intento) {
    if (intento) QThread::msleep(100);
    s.connectToServer(nombreDelServidor(carpeta_));
    ok = s.waitForConnected(2000);
  }
  if (ok) {
    s.write("mostrar\n");
    s.waitForBytesWritten(1000);
    s.disconnectFromServer();
  }
  if (alcanzada) *alcanzada = ok;
  return false;
}

}  // namespace vora::host
