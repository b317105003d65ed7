/*
 * Checks a JSON object against a list of expected members, stopping at the first that does not
 * fit.
 */
#include "argumentos.h"

#include <cmath>

namespace vora::host {

namespace {

bool deTipo(const QJsonValue& v, Tipo t) {
  switch (t) {
    case Tipo::texto:
      return v.isString();
    case Tipo::numero:
      return v.isDouble() && std::isfinite(v.toDouble());
    case Tipo::booleano:
      return v.isBool();
    case Tipo::lista:
      return v.isArray();
    case Tipo::objeto:
      return v.isObject();
  }
  return false;
}

}  // namespace

bool cumple(const QJsonObject& args, const Forma& forma) {
  for (const Arg& a : forma) {
    const auto it = args.constFind(QLatin1String(a.nombre));
    if (it == args.constEnd()) {
      // Only absence is excused: an optional member sent as null is present, and fails its kind.
      if (a.requerido) return false;
      continue;
    }
    if (!deTipo(*it, a.tipo) || (a.valido && !a.valido(*it))) return false;
  }
  return true;
}

std::function<bool(const QJsonValue&)> conForma(const char* patron, qsizetype maximo) {
  const QRegularExpression re(QRegularExpression::anchoredPattern(QString::fromLatin1(patron)));
  return [re, maximo](const QJsonValue& v) {
    const QString t = v.toString();
    // Length goes first, so an overlong text never reaches the pattern; it counts UTF-16 units, so
    // most emoji count as two.
    return t.size() <= maximo && re.match(t).hasMatch();
  };
}

std::function<bool(const QJsonValue&)> entre(double desde, double hasta) {
  return [desde, hasta](const QJsonValue& v) { return v.toDouble() >= desde && v.toDouble() <= hasta; };
}

}  // namespace vora::host
