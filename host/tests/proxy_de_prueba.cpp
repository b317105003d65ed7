/*
 * Relays bytes between each client and the local server on a thread with its own event loop. The
 * constructor waits until the listener has its port, so puerto_ is set before the test can read
 * it. After that the two threads share the atomics: the test sets cortarTras_, the relay counts it
 * down and raises corto_ when it cuts.
 */
#include "proxy_de_prueba.h"

#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>

namespace vora::host::prueba {

ProxyDePrueba::ProxyDePrueba(int puertoServidor) {
  contexto_.moveToThread(&hilo_);
  hilo_.start();
  QSemaphore listo;
  QMetaObject::invokeMethod(
      &contexto_,
      [this, puertoServidor, &listo] {
        servidor_ = new QTcpServer;
        servidor_->listen(QHostAddress::LocalHost, 0);
        puerto_ = servidor_->serverPort();
        QObject::connect(servidor_, &QTcpServer::newConnection, servidor_, [this, puertoServidor] {
          while (QTcpSocket* cliente = servidor_->nextPendingConnection()) {
            auto* otro = new QTcpSocket(cliente);
            otro->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(puertoServidor));
            auto cortar = [this, cliente, otro] {
              corto_.store(true);
              otro->abort();
              cliente->abort();
            };
            QObject::connect(cliente, &QTcpSocket::readyRead, otro, [this, cliente, otro, cortar] {
              const QByteArray b = cliente->readAll();
              const qint64 quedan = cortarTras_.load();
              // With 100 left, a block of 60 passes and leaves 40; a next block of 40 or more is
              // dropped whole and both sides are aborted. A negative count means no limit.
              if (quedan >= 0 && b.size() >= quedan) return cortar();
              if (quedan >= 0) cortarTras_.store(quedan - b.size());
              otro->write(b);
            });
            QObject::connect(otro, &QTcpSocket::readyRead, cliente,
                             [cliente, otro] { cliente->write(otro->readAll()); });
            QObject::connect(cliente, &QTcpSocket::disconnected, cliente, &QObject::deleteLater);
            QObject::connect(otro, &QTcpSocket::disconnected, cliente, [cliente] { cliente->disconnectFromHost(); });
          }
        });
        listo.release();
      },
      Qt::QueuedConnection);
  listo.acquire();
}

ProxyDePrueba::~ProxyDePrueba() {
  // The listener is deleted on the thread it lives on, while that thread's loop still runs; after
  // quit this blocking call would never return.
  QMetaObject::invokeMethod(
      &contexto_, [this] { delete servidor_; }, Qt::BlockingQueuedConnection);
  hilo_.quit();
  hilo_.wait();
}

}  // namespace vora::host::prueba
