/*
 * Packs the connection data into one line of text and unpacks it again: compact JSON, then
 * URL-safe base64, then a short SHA-256 check over the base64 text. Both directions share the
 * prefix and the check function, so a change to either makes codes already handed out unreadable.
 * Unpacking tests the form first and the contents last, and gives back a complete set of data or
 * nothing.
 */
#include "servidor/codigo.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace vora::host::servidor {

namespace {

constexpr char kPrefijo[] = "VORA1-";
constexpr int kLargoCheck = 8;

QByteArray check(const QByteArray& cuerpo) {
  // Taken over the encoded text, not the JSON, so a code can be refused before anything in it is
  // decoded.
  return QCryptographicHash::hash(cuerpo, QCryptographicHash::Sha256).toHex().left(kLargoCheck);
}

}  // namespace

QString codigoDeConexion(const DatosServidor& d) {
  const QJsonObject o{{"h", d.host},    {"p", d.puerto}, {"d", d.base},
                      {"u", d.usuario}, {"c", d.clave},  {"k", QString::fromLatin1(d.certificado)}};
  const QByteArray cuerpo = QJsonDocument(o)
                                .toJson(QJsonDocument::Compact)
                                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  return QString::fromLatin1(kPrefijo + cuerpo + "-" + check(cuerpo));
}

std::optional<DatosServidor> datosDeCodigo(const QString& codigo) {
  QString limpio = codigo;
  limpio.remove(QRegularExpression("\\s"));
  if (!limpio.startsWith(kPrefijo)) return std::nullopt;
  // sizeof counts the closing NUL: 7 - 1 = 6 characters skipped, the length of "VORA1-".
  const QByteArray resto = limpio.mid(int(sizeof(kPrefijo)) - 1).toLatin1();
  // URL-safe base64 uses '-' as one of its digits, so only the last dash can be the separator; the
  // check after it is hex and holds none.
  const qsizetype guion = resto.lastIndexOf('-');
  if (guion < 0) return std::nullopt;
  const QByteArray cuerpo = resto.left(guion);
  if (resto.mid(guion + 1) != check(cuerpo)) return std::nullopt;
  const auto json = QByteArray::fromBase64Encoding(
      cuerpo, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals | QByteArray::AbortOnBase64DecodingErrors);
  if (!json) return std::nullopt;
  const QJsonDocument doc = QJsonDocument::fromJson(*json);
  if (!doc.isObject()) return std::nullopt;
  const QJsonObject o = doc.object();
  DatosServidor d;
  d.host = o.value("h").toString();
  d.puerto = o.value("p").toInt();
  d.base = o.value("d").toString();
  d.usuario = o.value("u").toString();
  d.clave = o.value("c").toString();
  d.certificado = o.value("k").toString().toLatin1();
  // A missing field or one of the wrong type reads as an empty text or 0, so it is caught here. An
  // empty password passes.
  if (d.host.isEmpty() || d.puerto <= 0 || d.puerto > 65535 || d.base.isEmpty() || d.usuario.isEmpty() ||
      !d.certificado.startsWith("-----BEGIN CERTIFICATE-----"))
    return std::nullopt;
  return d;
}

}  // namespace vora::host::servidor
