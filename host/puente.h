#pragma once
// The one object the page reaches over the web channel.
//
// pedir(id, command, argsJson) queues a named host command; its answer comes back
// as the signal respuesta(id, piece, last), {"ok": result} or {"error": text},
// in pieces when it is large. Commands run one at a time in arrival order. Heavy
// file work runs on a worker thread while the window keeps drawing, and so does
// the reading of large arguments; a large argument text arrives in pieces first
// (parte).

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>

#include "argumentos.h"

namespace vora::host {

struct Respuesta {
  bool ok = true;
  QJsonValue valor;
  QString error;
  static Respuesta exito(QJsonValue v = {}) { return {true, std::move(v), {}}; }
  static Respuesta falla(QString e) { return {false, {}, std::move(e)}; }
};

using Comando = std::function<Respuesta(const QJsonObject& args)>;
// A command in two steps: what must happen on the window's thread (a dialog, the
// settings), which hands back the work for the worker thread.
using Trabajo = std::function<Respuesta()>;
using ComandoLento = std::function<Trabajo(const QJsonObject& args)>;
// A command that answers when its own work ends, on the window's thread (a print:
// a dialog, a page laid out, a job handed over): `responder` is called once.
using Responder = std::function<void(Respuesta)>;
using ComandoDiferido = std::function<void(const QJsonObject& args, Responder responder)>;

class Puente : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~Puente() override;

  void registrar(const QString& nombre, Comando c);
  void registrarLento(const QString& nombre, ComandoLento c);
  // A command whose work runs aside without holding the queue: the commands after
  // it go on meanwhile, and its answer comes whenever the work ends (a backup of
  // megabytes must not hold back the store's next batch).
  void registrarAparte(const QString& nombre, ComandoLento c);
  // A command that does not hold the queue either, whose answer comes whenever it
  // calls back (a print dialog left open must not hold back the store's batches).
  void registrarDiferido(const QString& nombre, ComandoDiferido c);
  // The arguments a command takes: a request that does not fit them never reaches it.
  void forma(const QString& nombre, Forma f) { formas_.insert(nombre, std::move(f)); }

  // At once, on the caller's thread: for the host's own callers only. Not reachable
  // from the page, whose commands all go through the queue (a command run beside a
  // queued one would read the store while a worker writes it).
  QString invoke(const QString& command, const QString& argsJson);
  Q_INVOKABLE void parte(const QString& id, const QString& trozo);
  Q_INVOKABLE void pedir(const QString& id, const QString& command, const QString& argsJson);

  // Characters of arguments waiting for their request; how long they may wait.
  qint64 enPartes() const { return enPartes_; }
  void vidaDePartes(qint64 ms) { vidaPartes_ = ms; }

  // Waits (up to `ms`) for the work running on the worker thread, if any.
  void esperarTrabajo(int ms);

  // While held, the page's commands wait in their queue (the store is still being
  // opened at start); released, they run in the order they came.
  void retener() { retenido_ = true; }
  void soltar() {
    retenido_ = false;
    siguiente();
  }

  static constexpr qsizetype kPieza = 1 << 20;  // characters per piece either way
  static constexpr qint64 kPartesVidaMs = 120000;
  static constexpr qint64 kPartesMaximo = qint64(1) << 30;  // characters

 signals:
  void respuesta(const QString& id, const QString& trozo, bool ultimo);

 private:
  struct Pedido {
    QString id, comando, args;
  };
  void siguiente();
  void ejecutar(Pedido p, QJsonObject args);
  void responder(const QString& id, QString texto);
  void responderAparte(const QString& id, const QString& texto);

  QHash<QString, Comando> comandos_;
  QHash<QString, ComandoLento> lentos_;
  QHash<QString, ComandoLento> aparte_;
  QHash<QString, ComandoDiferido> diferidos_;
  QHash<QString, Forma> formas_;
  bool encaja(const QString& comando, const QJsonObject& args) const;
  // Pieces of arguments whose request has not come yet, with when their last piece
  // came: a request that never completes is dropped after a while, or when the
  // pieces waiting pass a size no real request reaches.
  struct Partes {
    QString texto;
    qint64 ultima = 0;
  };
  void olvidarPartesViejas();
  void vigilarPartes();
  QHash<QString, Partes> partes_;
  qint64 enPartes_ = 0;
  bool vigilandoPartes_ = false;
  qint64 vidaPartes_ = kPartesVidaMs;
  std::deque<Pedido> cola_;
  bool ocupado_ = false;
  bool retenido_ = false;
  bool mucho_ = false;  // the running command moves megabytes: its memory goes back after
  int enHilo_ = 0;
};

// {"ok": …} or {"error": …} as JSON text.
QString textoDeRespuesta(const Respuesta& r);

}  // namespace vora::host
