#pragma once
// A loopback proxy a test puts between a program and its server, on a thread of its
// own (the program's calls block the test's thread): it passes every byte both ways
// until told to cut, and cuts every connection once the client has sent a given
// number of bytes more.

#include <QThread>
#include <atomic>
#include <memory>

class QTcpServer;

namespace vora::host::prueba {

class ProxyDePrueba {
 public:
  explicit ProxyDePrueba(int puertoServidor);
  ~ProxyDePrueba();
  int puerto() const { return puerto_; }
  // From now on, after `bytes` more from the client, every connection is cut.
  void cortarTras(qint64 bytes) { cortarTras_.store(bytes); }
  bool corto() const { return corto_.load(); }

 private:
  QThread hilo_;
  QObject contexto_;  // lives on hilo_: what runs there is queued to it
  std::atomic<qint64> cortarTras_{-1};
  std::atomic<bool> corto_{false};
  int puerto_ = 0;
  QTcpServer* servidor_ = nullptr;
};

}  // namespace vora::host::prueba
