#include "senales.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace vora::host {

namespace {

// A signal handler may only write to a pipe; the window reads it on its own thread.
int tubo[2] = {-1, -1};

void alRecibir(int) {
  const char c = 1;
  [[maybe_unused]] const ssize_t n = ::write(tubo[1], &c, 1);
}

}  // namespace

void cerrarAlTerminar(QWidget* ventana) {
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, ventana,
                   [ventana](QSessionManager&) { ventana->close(); });
  if (tubo[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, tubo) != 0) return;
  auto* aviso = new QSocketNotifier(tubo[0], QSocketNotifier::Read, ventana);
  QObject::connect(aviso, &QSocketNotifier::activated, ventana, [ventana] {
    char c;
    [[maybe_unused]] const ssize_t n = ::read(tubo[0], &c, 1);
    ventana->close();
  });
  struct sigaction sa {};
  sa.sa_handler = alRecibir;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &sa, nullptr);
}

}  // namespace vora::host
