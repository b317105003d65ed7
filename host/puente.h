#pragma once
// The one object the page reaches over the web channel.
//
// pedir(id, command, argsJson) queues a named host command; its answer comes back
// as the signal respuesta(id, piece, last), {"ok": result} or {"error": text},
// in pieces when it is large. Commands run one at a time in arrival order. Heavy
// file work runs on a worker thread while the window keeps drawing, and so does
// the reading of large arguments; a large argument text arrives in pieces first
// (parte). invoke() runs a command at once, for the host's own callers.

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>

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

class Puente : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~Puente() override;

  void registrar(const QString& nombre, Comando c);
  void registrarLento(const QString& nombre, ComandoLento c);

  Q_INVOKABLE QString invoke(const QString& command, const QString& argsJson);
  Q_INVOKABLE void parte(const QString& id, const QString& trozo);
  Q_INVOKABLE void pedir(const QString& id, const QString& command, const QString& argsJson);

  // Waits (up to `ms`) for the work running on the worker thread, if any.
  void esperarTrabajo(int ms);

  static constexpr qsizetype kPieza = 1 << 20;  // characters per piece either way

 signals:
  void respuesta(const QString& id, const QString& trozo, bool ultimo);

 private:
  struct Pedido {
    QString id, comando, args;
  };
  void siguiente();
  void ejecutar(Pedido p, QJsonObject args);
  void responder(const QString& id, QString texto);

  QHash<QString, Comando> comandos_;
  QHash<QString, ComandoLento> lentos_;
  QHash<QString, QString> partes_;
  std::deque<Pedido> cola_;
  bool ocupado_ = false;
  bool mucho_ = false;  // the running command moves megabytes: its memory goes back after
  int enHilo_ = 0;
};

// {"ok": …} or {"error": …} as JSON text.
QString textoDeRespuesta(const Respuesta& r);

}  // namespace vora::host
