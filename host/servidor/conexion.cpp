/*
 * Opens and uses libpq connections to PostgreSQL. A Conexion owns one libpq handle: abrir replaces
 * it, ejecutar runs statements on it and cerrar frees it, and answers are copied into Filas before
 * the library's result is cleared. certificadoDelServidor makes a short connection of its own,
 * only to read the certificate that a later abrir requires. Both ways of connecting turn the
 * library's messages into the owner's sentences through motivoDeFalla.
 */
#include "servidor/conexion.h"

#include <libpq-fe.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <QDir>
#include <QFile>

#include "sistema.h"

namespace vora::host::servidor {

Conexion::Conexion() = default;
Conexion::~Conexion() { cerrar(); }

// PQstatus tells the last state the library knew, without asking the server: a link that died
// quietly can still read as open until something is sent over it.
bool Conexion::abierta() const { return pg_ && PQstatus(pg_) == CONNECTION_OK; }

void Conexion::cerrar() {
  if (pg_) PQfinish(pg_);
  // Nulling the handle lets cerrar run again without freeing twice, as when abrir closes first and
  // the destructor closes last.
  pg_ = nullptr;
}

bool Conexion::abrir(const DatosServidor& d, const QString& carpeta, QString* error) {
  cerrar();
  const QString raiz = QDir(carpeta).filePath("servidor.crt");
  // The file is written again at each opening, so what libpq reads by path matches the data in
  // hand. Without a certificate, or if it cannot be written, no connection is tried.
  if (d.certificado.isEmpty() || !QDir().mkpath(carpeta) ||
      sistema::reemplazarArchivo(QFile::encodeName(raiz).toStdString(),
                                 std::string_view(d.certificado.constData(), static_cast<size_t>(d.certificado.size())),
                                 true) != 0) {
    if (error)
      *error = "Falta el certificado del servidor del taller: une este equipo otra vez con el código de conexión.";
    return false;
  }
  // These arrays must live until PQconnectdbParams returns, because valores holds only pointers
  // into them.
  const QByteArray host = d.host.toUtf8(), puerto = QByteArray::number(d.puerto), base = d.base.toUtf8(),
                   usuario = d.usuario.toUtf8(), clave = d.clave.toUtf8(), archivo = QFile::encodeName(raiz);
  // verify-ca with the pinned certificate as the only authority: encrypted, and with
  // this server alone, whatever name or address it is reached by on the shop's network.
  const char* claves[] = {"host",
                          "port",
                          "dbname",
                          "user",
                          "password",
                          "sslmode",
                          "sslrootcert",
                          "connect_timeout",
                          "application_name",
                          "client_encoding",
                          nullptr};
  // Paired with claves by position, and both end in nullptr: an entry added to one needs its
  // partner at the same place in the other.
  const char* valores[] = {host.constData(),
                           puerto.constData(),
                           base.constData(),
                           usuario.constData(),
                           clave.constData(),
                           "verify-ca",
                           archivo.constData(),
                           "5",
                           "vora-dozezu",
                           "UTF8",
                           nullptr};
  // The final 0 keeps libpq from reading a database name that contains "=" as a whole connection
  // string.
  pg_ = PQconnectdbParams(claves, valores, 0);
  if (PQstatus(pg_) == CONNECTION_OK) return true;
  // The message belongs to the handle, so it is turned into a sentence before cerrar frees it.
  if (error) *error = motivoDeFalla(QString::fromUtf8(PQerrorMessage(pg_)));
  cerrar();
  return false;
}

Filas Conexion::ejecutar(const char* sql, const std::vector<QByteArray>& valores) {
  Filas f;
  if (!pg_) {
    f.error = "sin conexión";
    return f;
  }
  // Values in text form end where their NUL is: each is handed over as a copy of its
  // own, so that a view into a longer text ends where it should.
  std::vector<QByteArray> copias;
  std::vector<const char*> ptr;
  std::vector<int> largos;
  copias.reserve(valores.size());
  for (const auto& v : valores) {
    copias.emplace_back(v.constData(), v.size());
    ptr.push_back(copias.back().constData());
    largos.push_back(static_cast<int>(v.size()));
  }
  // With no types given the server infers them from the statement. With no formats given every
  // value travels as text, for which libpq ignores the lengths, and the last 0 asks for text
  // answers too.
  PGresult* r =
      PQexecParams(pg_, sql, static_cast<int>(valores.size()), nullptr, ptr.data(), largos.data(), nullptr, 0);
  const ExecStatusType s = PQresultStatus(r);
  // A statement without rows ends in COMMAND_OK and a query in TUPLES_OK, even with no row found.
  // Any other status is a failure, including the one libpq reports for a null result.
  f.ok = s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
  if (!f.ok) f.error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
  if (s == PGRES_TUPLES_OK)
    for (int i = 0; i < PQntuples(r); ++i) {
      // Copied by length, because the library's memory goes with PQclear; an empty text stays
      // distinct from a NULL.
      std::vector<std::optional<QByteArray>> fila;
      for (int j = 0; j < PQnfields(r); ++j)
        fila.push_back(PQgetisnull(r, i, j)
                           ? std::nullopt
                           : std::optional<QByteArray>(QByteArray(PQgetvalue(r, i, j), PQgetlength(r, i, j))));
      f.filas.push_back(std::move(fila));
    }
  // PQcmdTuples answers in text, empty for commands such as CREATE ROLE, which becomes 0. For a
  // query it is the number of rows returned.
  f.afectadas = QByteArray(PQcmdTuples(r)).toLong();
  PQclear(r);
  return f;
}

std::optional<QByteArray> certificadoDelServidor(const DatosServidor& d, QString* error) {
  const QByteArray host = d.host.toUtf8(), puerto = QByteArray::number(d.puerto), base = d.base.toUtf8(),
                   usuario = d.usuario.toUtf8(), clave = d.clave.toUtf8();
  const char* claves[] = {"host", "port", "dbname", "user", "password", "sslmode", "connect_timeout", nullptr};
  // "require" asks for encryption without naming a certificate to compare with, since that
  // certificate is what this call goes to fetch.
  const char* valores[] = {
      host.constData(), puerto.constData(), base.constData(), usuario.constData(), clave.constData(), "require", "5",
      nullptr};
  pg_conn* pg = PQconnectdbParams(claves, valores, 0);
  std::optional<QByteArray> r;
  if (PQstatus(pg) != CONNECTION_OK) {
    if (error) *error = motivoDeFalla(QString::fromUtf8(PQerrorMessage(pg)));
  } else if (auto* ssl = static_cast<SSL*>(PQsslStruct(pg, "OpenSSL"))) {
    // The get1 form hands over a reference of its own, hence the X509_free below.
    if (X509* cert = SSL_get1_peer_certificate(ssl)) {
      BIO* bio = BIO_new(BIO_s_mem());
      if (bio && PEM_write_bio_X509(bio, cert) == 1) {
        char* datos = nullptr;
        // datos points into the BIO's own memory, so the bytes are copied before BIO_free.
        const long n = BIO_get_mem_data(bio, &datos);
        r = QByteArray(datos, static_cast<qsizetype>(n));
      }
      BIO_free(bio);
      X509_free(cert);
    }
  }
  // Writes a reason only where none was written yet, so the caller's text must come in empty for
  // this case to be told.
  if (!r && error && error->isEmpty())
    *error = "El servidor no acepta conexiones cifradas, y este programa no envía los datos del taller sin cifrar.";
  PQfinish(pg);
  return r;
}

// Looks for fragments of the English messages and takes the first match, so the order of the tests
// matters. For example, 'database "x" does not exist' passes the first three tests and stops at
// the fourth; a message that matches none, such as a timeout, is told as a server out of reach.
QString motivoDeFalla(const QString& m) {
  if (m.contains("password authentication failed") || m.contains("no password supplied"))
    return "El servidor del taller no aceptó el usuario o la contraseña. Revisa el código de conexión.";
  if (m.contains("certificate verify failed") || m.contains("certificate"))
    return "El servidor del taller mostró un certificado distinto al que este equipo conoce, así que no se envió "
           "nada. Si el servidor cambió, une este equipo otra vez con un código nuevo.";
  if (m.contains("does not support SSL") || m.contains("SSL off") || m.contains("no encryption"))
    return "El servidor no acepta conexiones cifradas, y este programa no envía los datos del taller sin cifrar.";
  if (m.contains("does not exist"))
    return "En el servidor no existe esa base de datos o ese usuario. Revisa el código de conexión.";
  return "No se pudo llegar al servidor del taller (¿está encendido y en la misma red?).";
}

}  // namespace vora::host::servidor
