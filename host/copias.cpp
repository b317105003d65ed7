#include "copias.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>
#include <optional>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dialogos.h"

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

// A rename is durable only once the folder that holds the name is synced.
void sincronizarCarpeta(const QString& carpeta) {
  const int fd = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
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
  const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return base.isEmpty() ? base : base + "/copias";
}

QString nombreSeguro(const QString& nombre) {
  QString limpio;
  for (QChar c : nombre) {
    const char16_t u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_' || u == '.')
      limpio += c;
  }
  return limpio.isEmpty() || limpio.startsWith('.') ? QString() : limpio;
}

Respuesta escribirArchivo(const QString& carpeta, const QString& ruta, const QByteArray& bytes, bool privado) {
  // A temporary file in the same folder, flushed and synced, renamed over the target.
  QSaveFile archivo(ruta);
  // The system's reason, read right after the call that failed.
  auto razon = [&archivo] { return errno ? razonDelSistema(errno) : archivo.errorString(); };
  errno = 0;
  if (!archivo.open(QIODevice::WriteOnly)) return Respuesta::falla(razon());
  if (privado && ::fchmod(archivo.handle(), S_IRUSR | S_IWUSR) != 0) {
    const QString e = razon();
    archivo.cancelWriting();
    return Respuesta::falla(e);
  }
  if (archivo.write(bytes) != bytes.size()) {
    const QString e = razon();
    archivo.cancelWriting();
    return Respuesta::falla(e);
  }
  if (!archivo.flush() || ::fsync(archivo.handle()) != 0 || !archivo.commit()) return Respuesta::falla(razon());
  sincronizarCarpeta(carpeta);
  return Respuesta::exito();
}

Respuesta leerArchivo(const QString& ruta) {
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
  return escribirArchivo(carpeta, ruta, contenido.toUtf8());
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
  for (const QString& n :
       QDir(carpeta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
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

void registrarCopias(Puente& p) {
  // Files of megabytes: written and read on the worker thread.
  p.registrarLento("backup_write", [](const QJsonObject& a) -> Trabajo {
    return [nombre = a.value("name").toString(), contenido = a.value("contents").toString()] {
      return backupWrite(nombre, contenido);
    };
  });
  p.registrarLento("backup_read", [](const QJsonObject& a) -> Trabajo {
    return [nombre = a.value("name").toString()] { return backupRead(nombre); };
  });
  p.registrar("backup_list", [](const QJsonObject&) { return backupList(); });
  p.registrar("backup_delete", [](const QJsonObject& a) { return backupDelete(a.value("name").toString()); });
}

}  // namespace vora::host
