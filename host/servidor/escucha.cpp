/*
 * Keeps a connection that has issued LISTEN and turns its notifications into lists of changed
 * keys. The socket notifier calls leer when bytes arrive, while a timer calls revisar to probe the
 * link and reopen it. aviso_ exists only while the listening is believed alive, which is how
 * revisar knows whether a loss was already told.
 */
#include "servidor/escucha.h"

#include <libpq-fe.h>

#include "servidor/almacen_servidor.h"

namespace vora::host::servidor {

namespace {
constexpr int kRevisionMs = 5000;
}

Escucha::Escucha(DatosServidor datos, QString carpeta, QByteArray equipo, QObject* padre)
    : QObject(padre), datos_(std::move(datos)), carpeta_(std::move(carpeta)), equipo_(std::move(equipo)) {
  revision_.setInterval(kRevisionMs);
  connect(&revision_, &QTimer::timeout, this, &Escucha::revisar);
}

bool Escucha::empezar(QString* error) {
  // Started before the first attempt, so a server that is off now is tried again at each check.
  revision_.start();
  return escuchar(error);
}

bool Escucha::escuchar(QString* error) {
  // The notifier goes before abrir closes the socket it watches.
  aviso_.reset();
  if (!c_.abrir(datos_, carpeta_, error)) return false;
  if (!c_.ejecutar("LISTEN vora").ok) {
    c_.cerrar();
    return false;
  }
  aviso_ = std::make_unique<QSocketNotifier>(PQsocket(c_.pg()), QSocketNotifier::Read);
  connect(aviso_.get(), &QSocketNotifier::activated, this, &Escucha::leer);
  return true;
}

void Escucha::leer() {
  if (!c_.pg() || !PQconsumeInput(c_.pg())) {
    aviso_.reset();
    c_.cerrar();
    emit conexionPerdida();
    return;
  }
  QStringList claves;
  bool todas = false;
  // One read can bring several notifications. Their keys are merged without repeats, and a "*" in
  // any of them replaces the whole list.
  while (PGnotify* n = PQnotifies(c_.pg())) {
    const QByteArray texto(n->extra);
    PQfreemem(n);
    // "equipo\nclave\nclave…" (or "equipo\n*"): this PC's own batches are its own news.
    const qsizetype corte = texto.indexOf('\n');
    if (corte < 0 || texto.left(corte) == equipo_) continue;
    for (const QByteArray& c : texto.mid(corte + 1).split('\n')) {
      if (c == "*") todas = true;
      if (!c.isEmpty() && !claves.contains(QString::fromUtf8(c))) claves << QString::fromUtf8(c);
    }
  }
  if (todas) claves = QStringList{"*"};
  if (!claves.isEmpty()) emit cambiaron(claves);
}

void Escucha::revisar() {
  // abierta() alone cannot see a dead link, so a real round trip is made.
  if (c_.abierta() && c_.ejecutar("SELECT 1").ok) {
    // The answer to SELECT 1 may have brought notifications with it, already read off the socket,
    // so the notifier would not wake for them.
    leer();
    return;
  }
  // Tells the loss once, not at each failed check: after leer or a failed escuchar, aviso_ is
  // already null.
  const bool estaba = aviso_ != nullptr;
  if (estaba) emit conexionPerdida();
  if (escuchar(nullptr)) {
    emit conexionRecuperada();
    emit cambiaron({"*"});
  }
}

}  // namespace vora::host::servidor
