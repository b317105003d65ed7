#pragma once
// A real PostgreSQL server for a test: a cluster made in a temporary folder (initdb,
// its own port and socket folder, as the unprivileged "postgres" user when the test
// runs as root), TLS with a certificate made for it, SCRAM passwords, reachable on
// 127.0.0.1 only. Started and stopped by the test.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "servidor/conexion.h"

namespace vora::host::prueba {

class PostgresDePrueba {
 public:
  ~PostgresDePrueba();
  // Makes the cluster and starts it; false (with why) when it could not.
  bool iniciar(QString* error);
  bool detener();
  bool arrancar();
  // A new certificate for the same server (what a different server would show).
  bool cambiarCertificado();
  // A database of its own for a user with a password, as the shop's would be.
  bool crearBase(const QString& base, const QString& usuario, const QString& clave);
  // As the administrator: one statement on a database (a test's own setup).
  bool comoAdministrador(const QString& base, const char* sql);

  servidor::DatosServidor datos(const QString& base, const QString& usuario, const QString& clave) const;
  int puerto() const { return puerto_; }
  QString carpeta() const { return dir_.path(); }

 private:
  bool correr(const QString& programa, const QStringList& args, QString* salida = nullptr);
  bool hacerCertificado();

  QTemporaryDir dir_;
  QString bin_;
  int puerto_ = 0;
  QString claveAdmin_;
  QByteArray certificado_;
  bool corriendo_ = false;
};

}  // namespace vora::host::prueba
