#pragma once
// The connection to the shop's PostgreSQL server, through its own client library.
// Always encrypted, and only with the server this PC joined: its certificate, kept
// at joining, is the only one trusted (a server that shows another is refused before
// anything is sent). Every statement is parameterised; the password is handed to
// the library and nowhere else.

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace vora::host::servidor {

struct DatosServidor {
  QString host;
  int puerto = 5432;
  QString base, usuario, clave;
  QByteArray certificado;  // the server's certificate (PEM), pinned at joining
};

// A statement's answer: its rows as texts (a NULL as nothing), or why it failed.
struct Filas {
  bool ok = false;
  QString error;
  std::vector<std::vector<std::optional<QByteArray>>> filas;
  long afectadas = 0;  // rows an INSERT, UPDATE or DELETE touched
};

class Conexion {
 public:
  Conexion();
  ~Conexion();
  Conexion(const Conexion&) = delete;
  Conexion& operator=(const Conexion&) = delete;

  // Opens it; on failure `error` says why in the owner's words. `carpeta` keeps the
  // pinned certificate as a file, which is how the library takes it.
  bool abrir(const DatosServidor& d, const QString& carpeta, QString* error);
  bool abierta() const;
  void cerrar();

  // One statement, its values apart from its text.
  Filas ejecutar(const char* sql, const std::vector<QByteArray>& valores = {});

  pg_conn* pg() const { return pg_; }

 private:
  pg_conn* pg_ = nullptr;
};

// A server the shop already runs, named by its address, user and password: the
// certificate it shows now (encrypted, the password checked), to be pinned from then on.
std::optional<QByteArray> certificadoDelServidor(const DatosServidor& d, QString* error);

// The owner's sentence for what the library said when it could not connect.
QString motivoDeFalla(const QString& mensaje);

}  // namespace vora::host::servidor
