#pragma once
// Stores and backups for the store's tests: a change in the page's batch form,
// images and orders that hold them, and a big shop's backup file.

#include <QFile>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QString>

#include "json_de_prueba.h"

namespace vora::host::prueba {

inline QJsonObject poner(const QString& clave, const QString& texto) {
  return {{"key", clave}, {"op", "set"}, {"text", texto}};
}

// An image as the intake makes it: a JPEG data URL of about `n` characters.
inline QString imagen(int semilla, int n = 20000) {
  QByteArray bytes;
  bytes.append("\xFF\xD8\xFF\xE0", 4);
  while (bytes.size() < n * 3 / 4) bytes.append(static_cast<char>((bytes.size() * 31 + semilla * 7) & 0xFF));
  return "data:image/jpeg;base64," + QString::fromLatin1(bytes.toBase64());
}

inline QString orden(int i, const QString& foto) {
  return QString("{\"id\":%1,\"cliente\":\"Cliente %1\",\"notas\":\"\",\"fotos\":[%2]}")
      .arg(i)
      .arg(foto.isEmpty() ? QString() : "\"" + foto + "\"");
}

// A big shop's backup (21,500 orders, each with its 20,000-character photo: past the
// 400 MB the page can hold), with a key that is not ours and a value that is no text.
inline QByteArray copiaGrande(const QString& ruta) {
  QByteArray ordenes = "[";
  for (int i = 0; i < 21500; ++i) {
    if (i) ordenes += ',';
    ordenes += orden(i + 1, imagen(i % 997)).toUtf8();
  }
  ordenes += ']';
  QFile f(ruta);
  if (!f.open(QIODevice::WriteOnly)) return {};
  // (No raw strings with escaped quotes here: moc misreads them.)
  QByteArray cabeza = "{\"app\":\"taller\",\"ver\":1,\"ts\":1765900000000,\"data\":{\"taller_cfg\":";
  escaparJson("{\"rubro\":\"celulares\"}", cabeza);
  cabeza += ",";
  cabeza += "\"taller_ordenes\":";
  escaparJson(ordenes, cabeza);
  cabeza += ",\"otra_cosa\":\"x\",\"taller_numero\":7}}";
  f.write(cabeza);
  return ordenes;
}

}  // namespace vora::host::prueba
