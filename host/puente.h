#pragma once
// The one object the page reaches over the web channel. invoke() runs a named
// host command with JSON arguments and answers {"ok": result} or {"error": text}.
// The channel delivers calls one at a time on the main thread, in arrival order.

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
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

class Puente : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  void registrar(const QString& nombre, Comando c) { comandos_.insert(nombre, std::move(c)); }

  Q_INVOKABLE QString invoke(const QString& command, const QString& argsJson);

 private:
  QHash<QString, Comando> comandos_;
};

}  // namespace vora::host
