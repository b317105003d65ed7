/*
 * Keeps the server's connection data in two files of one folder: a JSON file with the address and
 * the login, and the certificate beside it. Reading needs both, saving writes the JSON last, and
 * forgetting removes the JSON alone, so that file decides whether this PC has a server.
 */
#include "servidor/ajustes_servidor.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include "sistema.h"

namespace vora::host::servidor {

namespace {
constexpr char kDatos[] = "servidor.json";
constexpr char kCertificado[] = "certificado.pem";

bool escribir(const QString& ruta, const QByteArray& datos) {
  return sistema::reemplazarArchivo(QFile::encodeName(ruta).toStdString(),
                                    std::string_view(datos.constData(), static_cast<size_t>(datos.size())), true) == 0;
}
}  // namespace

QString carpetaServidor() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/servidor";
}

// Gives nothing if a file is missing or if the host, base, user or certificate is empty. An empty
// password passes, and a missing port becomes 5432, PostgreSQL's usual one.
std::optional<DatosServidor> datosGuardados(const QString& carpeta) {
  QFile f(QDir(carpeta).filePath(kDatos)), c(QDir(carpeta).filePath(kCertificado));
  if (!f.open(QIODevice::ReadOnly) || !c.open(QIODevice::ReadOnly)) return std::nullopt;
  const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
  DatosServidor d;
  d.host = o.value("host").toString();
  d.puerto = o.value("puerto").toInt(5432);
  d.base = o.value("base").toString();
  d.usuario = o.value("usuario").toString();
  d.clave = o.value("clave").toString();
  d.certificado = c.readAll();
  if (d.host.isEmpty() || d.base.isEmpty() || d.usuario.isEmpty() || d.certificado.isEmpty()) return std::nullopt;
  return d;
}

bool guardarDatos(const DatosServidor& d, const QString& carpeta) {
  if (!QDir().mkpath(carpeta)) return false;
  // Narrowed before the password is written into it.
  QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QJsonObject o{
      {"host", d.host}, {"puerto", d.puerto}, {"base", d.base}, {"usuario", d.usuario}, {"clave", d.clave}};
  // The certificate first: a file of data without its certificate is never left.
  return escribir(QDir(carpeta).filePath(kCertificado), d.certificado) &&
         escribir(QDir(carpeta).filePath(kDatos), QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// True means the file is not there afterwards, so forgetting twice succeeds both times. The
// certificate stays.
bool olvidarDatos(const QString& carpeta) {
  QFile::remove(QDir(carpeta).filePath(kDatos));
  return !QFile::exists(QDir(carpeta).filePath(kDatos));
}

}  // namespace vora::host::servidor
