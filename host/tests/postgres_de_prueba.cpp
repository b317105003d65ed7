/*
 * Runs a throwaway PostgreSQL cluster by calling initdb, openssl and pg_ctl through correr, so the
 * files they make belong to the user the server runs as. iniciar comes first: it sets the program
 * folder, port, administrator password and certificate that the other methods read. datos packs
 * the address, port and certificate with a database and user for servidor::Conexion. corriendo_
 * keeps the outcome of the last start or stop, and decides whether detener has anything to do.
 */
#include "postgres_de_prueba.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>

namespace vora::host::prueba {

namespace {

// The newest PostgreSQL installed, as Debian lays it out.
QString binarios() {
  QDir raiz("/usr/lib/postgresql");
  QStringList v = raiz.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  // Compared as numbers: as text, "9.6" would sort after "15" and be picked. Here toInt gives 0
  // for "9.6", so it goes first.
  std::sort(v.begin(), v.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
  return v.isEmpty() ? QString() : raiz.filePath(v.last() + "/bin");
}

// Port 0 lets the system choose a free one; the listener closes on return, leaving that port for
// the server to bind.
int puertoLibre() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

QString azar() {
  QString t;
  for (int i = 0; i < 24; ++i) t += QChar('a' + QRandomGenerator::system()->bounded(26));
  return t;
}

}  // namespace

// The members are destroyed after this body, so the server stops before dir_ removes its files.
PostgresDePrueba::~PostgresDePrueba() { detener(); }

bool PostgresDePrueba::correr(const QString& programa, const QStringList& args, QString* salida) {
  QProcess p;
  // A cluster is never run by root: as root the test hands it to "postgres".
  if (geteuid() == 0)
    p.start("runuser", QStringList{"-u", "postgres", "--", programa} + args);
  else
    p.start(programa, args);
  // A program still running after two minutes is killed, which exitStatus reports as a crash, so
  // the result below is false.
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
  }
  const QString todo = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
  if (salida) *salida = todo;
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool PostgresDePrueba::hacerCertificado() {
  const QString d = dir_.path();
  QFile::remove(d + "/server.key");
  QFile::remove(d + "/server.crt");
  if (!correr("openssl",
              {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
               d + "/server.key", "-out", d + "/server.crt", "-days", "2", "-subj", "/CN=vora-prueba"}))
    return false;
  // PostgreSQL refuses a key of its own user that group or others can read.
  QFile::setPermissions(d + "/server.key", QFile::ReadOwner | QFile::WriteOwner);
  QFile c(d + "/server.crt");
  if (!c.open(QIODevice::ReadOnly)) return false;
  certificado_ = c.readAll();
  return !certificado_.isEmpty();
}

bool PostgresDePrueba::iniciar(QString* error) {
  auto falla = [error](const QString& m) {
    if (error) *error = m;
    return false;
  };
  bin_ = binarios();
  if (bin_.isEmpty()) return falla("PostgreSQL no está instalado (/usr/lib/postgresql)");
  const QString d = dir_.path();
  QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // As root, correr runs the commands as "postgres", which must be able to write in this folder.
  if (geteuid() == 0 && QProcess::execute("chown", {"postgres:", d}) != 0) return falla("chown");
  claveAdmin_ = azar();
  // The password and path travel as $1 and $2, outside the script's text, so the shell never
  // parses them; the extra "sh" fills $0. The umask keeps the file readable by its owner only.
  if (!correr("sh", {"-c", "umask 077 && printf %s \"$1\" > \"$2\"", "sh", claveAdmin_, d + "/clave"}))
    return falla("clave");
  QString salida;
  if (!correr(bin_ + "/initdb",
              {"-D", d + "/datos", "-U", "vora_admin", "--pwfile=" + d + "/clave", "-A", "scram-sha-256", "-E", "UTF8",
               "--locale=C", "--no-sync"},
              &salida))
    return falla("initdb: " + salida);
  if (!hacerCertificado()) return falla("openssl");
  puerto_ = puertoLibre();
  const QByteArray conf = QString(
                              "\nport = %1\nlisten_addresses = '127.0.0.1'\nunix_socket_directories = '%2'\n"
                              "ssl = on\nssl_cert_file = '%2/server.crt'\nssl_key_file = '%2/server.key'\n"
                              "password_encryption = 'scram-sha-256'\n")
                              .arg(puerto_)
                              .arg(d)
                              .toUtf8();
  // Only encrypted connections from this machine, with SCRAM passwords.
  const QByteArray hba =
      "local all all scram-sha-256\nhostssl all all 127.0.0.1/32 scram-sha-256\nhostnossl all all all reject\n";
  // postgresql.conf is appended to, because the last value of a setting wins. pg_hba.conf is
  // replaced, because its first matching line decides and initdb's lines would come before these.
  if (!correr("sh", {"-c", "printf %s \"$1\" >> \"$2\" && printf %s \"$3\" > \"$4\"", "sh", QString::fromUtf8(conf),
                     d + "/datos/postgresql.conf", QString::fromUtf8(hba), d + "/datos/pg_hba.conf"}))
    return falla("configuración");
  if (!arrancar()) return falla("pg_ctl start");
  return true;
}

bool PostgresDePrueba::arrancar() {
  const QString d = dir_.path();
  corriendo_ = correr(bin_ + "/pg_ctl", {"-D", d + "/datos", "-l", d + "/registro.log", "-w", "-t", "60", "start"});
  return corriendo_;
}

// Stopping a stopped server counts as success. A failed stop leaves corriendo_ true, so a later
// call tries again.
bool PostgresDePrueba::detener() {
  if (!corriendo_) return true;
  corriendo_ = !correr(bin_ + "/pg_ctl", {"-D", dir_.path() + "/datos", "-w", "-t", "60", "-m", "fast", "stop"});
  return !corriendo_;
}

// Port and data stay the same. The chain ends at the first failure, so if openssl fails the server
// stays stopped. Call datos again afterwards to get the new certificate.
bool PostgresDePrueba::cambiarCertificado() {
  // Made as the server's user (its key must be its own), then the server restarted on it.
  return detener() && hacerCertificado() && arrancar();
}

// Nothing is checked against the server, so a test can ask for a wrong password on purpose.
servidor::DatosServidor PostgresDePrueba::datos(const QString& base, const QString& usuario,
                                                const QString& clave) const {
  servidor::DatosServidor s;
  s.host = "127.0.0.1";
  s.puerto = puerto_;
  s.base = base;
  s.usuario = usuario;
  s.clave = clave;
  s.certificado = certificado_;
  return s;
}

bool PostgresDePrueba::comoAdministrador(const QString& base, const char* sql) {
  servidor::Conexion c;
  QString error;
  if (!c.abrir(datos(base, "vora_admin", claveAdmin_), dir_.path() + "/admin", &error)) return false;
  return c.ejecutar(sql).ok;
}

// The role comes first because the database names it as owner. A repeated user name fails at that
// first step.
bool PostgresDePrueba::crearBase(const QString& base, const QString& usuario, const QString& clave) {
  servidor::Conexion c;
  QString error;
  if (!c.abrir(datos("postgres", "vora_admin", claveAdmin_), dir_.path() + "/admin", &error)) return false;
  // Names and password quoted by the server itself (format %I / %L).
  const auto hacer = [&c](const char* plantilla, const std::vector<QByteArray>& valores) {
    // CREATE statements take no parameters, so the first query returns the finished statement as
    // text, such as CREATE DATABASE taller1 OWNER taller1, and the second runs it.
    const servidor::Filas f = c.ejecutar(plantilla, valores);
    return f.ok && !f.filas.empty() && f.filas[0][0] && c.ejecutar(f.filas[0][0]->constData()).ok;
  };
  return hacer("SELECT format('CREATE ROLE %I LOGIN PASSWORD %L', $1::text, $2::text)",
               {usuario.toUtf8(), clave.toUtf8()}) &&
         hacer("SELECT format('CREATE DATABASE %I OWNER %I', $1::text, $2::text)", {base.toUtf8(), usuario.toUtf8()}) &&
         hacer("SELECT format('REVOKE ALL ON DATABASE %I FROM PUBLIC', $1::text)", {base.toUtf8()});
}

}  // namespace vora::host::prueba
