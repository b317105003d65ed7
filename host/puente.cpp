#include "puente.h"

#include <QJsonDocument>

namespace vora::host {

namespace {

QString texto(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

}  // namespace

QString Puente::invoke(const QString& command, const QString& argsJson) {
  auto it = comandos_.constFind(command);
  if (it == comandos_.constEnd()) return texto({{"error", "orden desconocida: " + command}});
  QJsonParseError e{};
  const QJsonDocument doc = QJsonDocument::fromJson(argsJson.toUtf8(), &e);
  if (e.error != QJsonParseError::NoError || !doc.isObject()) return texto({{"error", "argumentos invalidos"}});
  const Respuesta r = (*it)(doc.object());
  if (!r.ok) return texto({{"error", r.error}});
  return texto({{"ok", r.valor}});
}

}  // namespace vora::host
