#include "instancia.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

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

bool InstanciaUnica::tomar(bool* alcanzada) {
  QDir().mkpath(carpeta_);
  candado_ = std::make_unique<QLockFile>(carpeta_ + "/vora.lock");
  // A lock whose process is gone is stale at once (QLockFile checks the process).
  if (candado_->tryLock(200)) {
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
  // No lock could be made at all (a data folder that cannot be written): no other
  // copy holds the folder, and opening the store reports why it cannot start.
  if (candado_->error() != QLockFile::LockFailedError) return true;
  QLocalSocket s;
  s.connectToServer(nombreDelServidor(carpeta_));
  const bool ok = s.waitForConnected(2000);
  if (ok) {
    s.write("mostrar\n");
    s.waitForBytesWritten(1000);
    s.disconnectFromServer();
  }
  if (alcanzada) *alcanzada = ok;
  return false;
}

}  // namespace vora::host
