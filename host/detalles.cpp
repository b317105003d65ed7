#include "detalles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include "carpeta.h"
#include "copias.h"

namespace vora::host {

namespace {

constexpr char kClave[] = "\"taller_ordenes\":\"";

}  // namespace

void ContadorDeOrdenes::leer(QByteArrayView trozo) {
  if (terminado_) return;
  qsizetype desde = 0;
  if (!dentro_) {
    const QByteArray junto = cola_ + trozo.toByteArray();
    const qsizetype p = junto.indexOf(kClave);
    if (p < 0) {
      cola_ = junto.right(static_cast<qsizetype>(sizeof kClave));
      return;
    }
    dentro_ = true;
    const qsizetype resto = p + static_cast<qsizetype>(sizeof kClave) - 1 - cola_.size();
    cola_.clear();
    if (resto < 0) {  // the key ended inside the tail: what follows it is all in `trozo`
      for (char c : junto.mid(p + static_cast<qsizetype>(sizeof kClave) - 1)) caracter(c);
      return;
    }
    desde = resto;
  }
  for (qsizetype i = desde; i < trozo.size() && !terminado_; ++i) caracter(trozo[i]);
}

void ContadorDeOrdenes::caracter(char c) {
  // The outer string first: its escapes give the list's own characters.
  char d = c;
  if (hexFuera_ > 0) {
    --hexFuera_;  // a \uXXXX stands for a character outside the list's syntax
    return;
  }
  if (escapeFuera_) {
    escapeFuera_ = false;
    if (c == 'u') {
      hexFuera_ = 4;
      d = 'x';
    } else if (c != '"' && c != '\\') {
      d = 'x';  // \n, \t…: text inside the list's strings
    }
  } else if (c == '\\') {
    escapeFuera_ = true;
    return;
  } else if (c == '"') {
    terminado_ = true;  // the outer string ends: the list is over
    return;
  }
  // Then the list: strings, and objects at its first level.
  if (enTexto_) {
    if (escapeDentro_)
      escapeDentro_ = false;
    else if (d == '\\')
      escapeDentro_ = true;
    else if (d == '"')
      enTexto_ = false;
    return;
  }
  if (d == '"')
    enTexto_ = true;
  else if (d == '[' || d == '{') {
    if (d == '{' && profundidad_ == 1) ++cuenta_;
    ++profundidad_;
  } else if (d == ']' || d == '}') {
    --profundidad_;
  }
}

std::optional<int> ordenesEnArchivo(const QString& ruta) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  ContadorDeOrdenes c;
  while (!f.atEnd()) {
    const QByteArray trozo = f.read(1 << 20);
    if (trozo.isEmpty()) break;
    c.leer(trozo);
    if (c.total()) break;
  }
  return c.total();
}

QJsonObject detallesDeCopias(const QStringList& nombres) {
  // A copy never changes once written: its count is kept for the run, by name, size and time.
  static QMutex cerrojo;
  static QHash<QString, std::pair<QString, int>> cuentas;
  const QString carpeta = carpetaCopias();
  QJsonObject o;
  for (const QString& n : nombres) {
    if (nombreSeguro(n) != n) continue;
    const QFileInfo i(carpeta + "/" + n);
    if (!i.isFile()) continue;
    QJsonObject d{{"bytes", static_cast<double>(i.size())}};
    const QString marca = QString::number(i.size()) + "@" + QString::number(i.lastModified().toMSecsSinceEpoch());
    std::optional<int> cuenta;
    {
      QMutexLocker l(&cerrojo);
      const auto it = cuentas.constFind(n);
      if (it != cuentas.constEnd() && it->first == marca) cuenta = it->second;
    }
    if (!cuenta && (cuenta = ordenesEnArchivo(i.filePath()))) {
      QMutexLocker l(&cerrojo);
      cuentas.insert(n, {marca, *cuenta});
    }
    if (cuenta) d["ordenes"] = *cuenta;
    o[n] = d;
  }
  return o;
}

QJsonObject detallesDeCarpeta(const QString& carpeta, const QStringList& nombres, const QString& sal) {
  static const QRegularExpression kSal(R"re("sal":"([A-Za-z0-9+/=]*)")re");
  QJsonObject o;
  for (const QString& n : nombres) {
    if (!nombreCifradoValido(n)) continue;
    // Only regular files: opening a pipe named like a copy would wait for ever.
    if (!QFileInfo(carpeta + "/" + n).isFile()) continue;
    QFile f(carpeta + "/" + n);
    if (!f.open(QIODevice::ReadOnly)) continue;
    // The envelope names its salt in its first bytes.
    const auto m = kSal.match(QString::fromLatin1(f.read(512)));
    o[n] = QJsonObject{{"bytes", static_cast<double>(f.size())},
                       {"otraFrase", m.hasMatch() && !sal.isEmpty() && m.captured(1) != sal}};
  }
  return o;
}

}  // namespace vora::host
