#include "copias.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

#include "ajustes.h"
#include "detalles.h"
#include "dialogos.h"
#include "sistema.h"

namespace vora::host {

namespace {

const char* kInvalido = "nombre de copia invalido";

// The folder with its parents, or the reason it could not be made.
bool prepararCarpeta(QString& carpeta, QString& error) {
  carpeta = carpetaCopias();
  if (carpeta.isEmpty()) {
    error = "no hay carpeta de datos de aplicación";
    return false;
  }
  if (!QDir().mkpath(carpeta)) {
    error = "no se pudo crear la carpeta " + carpeta;
    return false;
  }
  return true;
}

// Steps 1 to 3 of a command that takes a name: the folder, made, then the name
// rule. Fills `ruta` with the file's path, or answers the failure.
std::optional<Respuesta> rutaDeCopia(const QString& nombre, QString& carpeta, QString& ruta) {
  QString error;
  if (!prepararCarpeta(carpeta, error)) return Respuesta::falla(error);
  const QString n = nombreSeguro(nombre);
  if (n.isEmpty()) return Respuesta::falla(kInvalido);
  ruta = carpeta + "/" + n;
  return std::nullopt;
}

}  // namespace

QString carpetaCopias() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  return base.isEmpty() ? base : base + "/copias";
}

QString nombreDeCopia(const QDateTime& momento) {
  return "vora-taller-" + momento.toLocalTime().toString("yyyyMMdd-HHmmss") + ".json";
}

QString nombreSeguro(const QString& nombre) {
  QString limpio;
  for (QChar c : nombre) {
    const char16_t u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_' || u == '.')
      limpio += c;
  }
  if (limpio.isEmpty() || limpio.startsWith('.') || limpio.endsWith('.')) return QString();
  // Names Windows keeps for its devices, with any ending ("nul.json" too): refused
  // everywhere, so a backup made on one system opens on the other.
  static const QRegularExpression kDispositivo("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$",
                                               QRegularExpression::CaseInsensitiveOption);
  return kDispositivo.match(limpio).hasMatch() ? QString() : limpio;
}

Respuesta escribirArchivo(const QString& ruta, const QByteArray& bytes, bool privado) {
  const int e = sistema::reemplazarArchivo(rutaParaElSistema(ruta), {bytes.constData(), size_t(bytes.size())}, privado);
  return e ? Respuesta::falla(razonDelSistema(e)) : Respuesta::exito();
}

std::string rutaParaElSistema(const QString& ruta) {
#ifdef Q_OS_WIN
  return ruta.toStdString();  // UTF-8: the seam speaks UTF-16 to Windows
#else
  return QFile::encodeName(ruta).toStdString();
#endif
}

Respuesta leerArchivo(const QString& ruta) {
  // Only a regular file is opened: a pipe or a device named like a copy would block
  // the read for ever, and every command queued behind it.
  const QFileInfo info(ruta);
  if (!info.exists()) return Respuesta::falla("No existe el archivo");
  if (!info.isFile()) return Respuesta::falla("no es un archivo de copia");
  if (info.size() > kLecturaMaxima)
    return Respuesta::falla(QString("La copia pesa %1 MB, más de lo que el programa puede abrir (%2 MB).")
                                .arg(info.size() / (1024 * 1024))
                                .arg(kLecturaMaxima / (1024 * 1024)));
  QFile archivo(ruta);
  if (!archivo.open(QIODevice::ReadOnly)) return Respuesta::falla(archivo.errorString());
  const QByteArray bytes = archivo.readAll();
  QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  const QString texto = utf8(bytes);
  if (utf8.hasError()) return Respuesta::falla("el archivo no es texto UTF-8 válido");
  return Respuesta::exito(texto);
}

Respuesta backupWrite(const QString& nombre, const QString& contenido) {
  QString carpeta, ruta;
  if (auto falla = rutaDeCopia(nombre, carpeta, ruta)) return *falla;
  return escribirArchivo(ruta, contenido.toUtf8());
}

Respuesta backupRead(const QString& nombre) {
  QString carpeta, ruta;
  if (auto falla = rutaDeCopia(nombre, carpeta, ruta)) return *falla;
  return leerArchivo(ruta);
}

Respuesta backupList() {
  QString carpeta, error;
  if (!prepararCarpeta(carpeta, error)) return Respuesta::falla(error);
  QStringList nombres;
  // Regular files only (a link to one included): nothing else can be a copy.
  for (const QString& n : QDir(carpeta).entryList(QDir::Files | QDir::Hidden)) {
    if (n.contains(QChar::ReplacementCharacter)) continue;  // not valid Unicode
    nombres << n;
  }
  // By UTF-8 bytes: capitals before small letters.
  std::sort(nombres.begin(), nombres.end(), [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
  return Respuesta::exito(QJsonArray::fromStringList(nombres));
}

Respuesta backupDelete(const QString& nombre) {
  QString carpeta, ruta;
  if (auto falla = rutaDeCopia(nombre, carpeta, ruta)) return *falla;
  QFile archivo(ruta);
  if (!archivo.exists()) return Respuesta::exito();
  if (!archivo.remove()) return Respuesta::falla(archivo.errorString());
  return Respuesta::exito();
}

int limpiarTemporales(const QString& carpeta) {
  // What a write leaves when it is killed: "<name>.tmp-<pid>-<n>" beside the copy it
  // was writing. Only the program's own names, and only files.
  static const QRegularExpression kTemporal("^(vora-taller-.*\\.(json|vora))\\.tmp-[0-9]+-[0-9]+$");
  int quitados = 0;
  if (carpeta.isEmpty()) return 0;
  for (const QFileInfo& f : QDir(carpeta).entryInfoList(QDir::Files | QDir::Hidden))
    if (!f.isSymLink() && kTemporal.match(f.fileName()).hasMatch() && QFile::remove(f.absoluteFilePath())) ++quitados;
  return quitados;
}

namespace {

constexpr const char* kEnCurso = "exportar/enCurso";

int quitarTemporalesDe(const QString& ruta) {
  const QFileInfo destino(ruta);
  const QRegularExpression propio("^" + QRegularExpression::escape(destino.fileName()) + "\\.tmp-[0-9]+-[0-9]+$");
  int quitados = 0;
  for (const QFileInfo& f : QDir(destino.absolutePath()).entryInfoList(QDir::Files | QDir::Hidden))
    if (!f.isSymLink() && propio.match(f.fileName()).hasMatch() && QFile::remove(f.absoluteFilePath())) ++quitados;
  return quitados;
}

}  // namespace

void escrituraEmpieza(const QString& ruta) {
  auto a = ajustesDelPrograma();
  QStringList l = a->value(kEnCurso).toStringList();
  if (!l.contains(ruta)) l << ruta;
  a->setValue(kEnCurso, l);
  a->sync();
}

void escrituraTermina(const QString& ruta) {
  auto a = ajustesDelPrograma();
  QStringList l = a->value(kEnCurso).toStringList();
  l.removeAll(ruta);
  if (l.isEmpty())
    a->remove(kEnCurso);
  else
    a->setValue(kEnCurso, l);
}

int limpiarEscriturasSueltas(const QString& ruta) {
  auto a = ajustesDelPrograma();
  QStringList l = a->value(kEnCurso).toStringList();
  int quitados = ruta.isEmpty() ? 0 : quitarTemporalesDe(ruta);
  for (const QString& r : l)
    if (r != ruta) quitados += quitarTemporalesDe(r);
  a->remove(kEnCurso);
  return quitados;
}

void registrarCopias(Puente& p) {
  // Files of megabytes: written and read on the worker thread.
  p.registrarLento("backup_write", [](const QJsonObject& a) -> Trabajo {
    return [nombre = a.value("name").toString(), contenido = a.value("contents").toString()] {
      return backupWrite(nombre, contenido);
    };
  });
  // A read never holds the queue the store's batches wait in.
  p.registrarAparte("backup_read", [](const QJsonObject& a) -> Trabajo {
    return [nombre = a.value("name").toString()] { return backupRead(nombre); };
  });
  p.registrar("backup_list", [](const QJsonObject&) { return backupList(); });
  // Sizes and order counts for the restore list: files are read, so aside from the queue.
  p.registrarAparte("backup_details", [](const QJsonObject& a) -> Trabajo {
    QStringList nombres;
    for (const QJsonValue& n : a.value("names").toArray()) nombres << n.toString();
    return [nombres] { return Respuesta::exito(detallesDeCopias(nombres)); };
  });
  p.registrar("backup_delete", [](const QJsonObject& a) { return backupDelete(a.value("name").toString()); });

  const Arg nombre{"name", Tipo::texto, true, conForma(".{1,255}")};
  p.forma("backup_write", {nombre, {"contents", Tipo::texto}});
  p.forma("backup_read", {nombre});
  p.forma("backup_details", {{"names", Tipo::lista}});
  p.forma("backup_delete", {nombre});
}

}  // namespace vora::host
