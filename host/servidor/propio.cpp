/*
 * Creates, starts and locates a PostgreSQL server kept in one folder under the program's data.
 * Creation has a fixed order: cluster, certificate, configuration, start, then the shop's role and
 * database through an administrator's connection. Once the folder exists, a failure goes through
 * deshacer, which stops the server and deletes the folder, so no half-made server stays behind.
 * The PG_VERSION file that initdb writes is the sign that this PC has a server.
 */
#include "servidor/propio.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QNetworkInterface>
#include <QProcess>
#include <QSaveFile>
#include <QTcpServer>
#include <algorithm>
#include <functional>
#include <memory>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace vora::host::servidor {

namespace {

constexpr char kAdmin[] = "vora_admin";
constexpr char kTaller[] = "taller";
constexpr int kPrimerPuerto = 5433;  // 5432 is often the system's own cluster

// The result uses only letters, digits, '-' and '_', so it fits in files and statements as it is.
// 24 bytes give 32 characters, with no padding to omit.
QString azar(int bytes) {
  QByteArray b(bytes, '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(b.data()), bytes);
  return QString::fromLatin1(b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool escribir(const QString& ruta, const QByteArray& datos, bool privado) {
  // QSaveFile writes beside the target and takes its name only at commit, so a failed write leaves
  // no half file. The permissions are narrowed before the contents go in.
  QSaveFile f(ruta);
  if (!f.open(QIODevice::WriteOnly)) return false;
  if (privado) f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return f.write(datos) == datos.size() && f.commit();
}

// Runs an OpenSSL writer against a memory buffer and copies out the text. The writer must return 1
// on success, as OpenSSL's do; any failure gives an empty array, which the caller checks.
QByteArray pem(const std::function<int(BIO*)>& escribirEn) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  if (!bio || escribirEn(bio.get()) != 1) return {};
  char* datos = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &datos);
  return QByteArray(datos, static_cast<qsizetype>(n));
}

bool extension(X509* x, int nid, const char* valor) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // x is given as both issuer and subject, because the certificate signs itself.
  X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
  X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
  const bool bien = e && X509_add_ext(x, e, -1) == 1;
  // X509_add_ext stores a copy, so e is freed whether or not it was added; freeing null does
  // nothing.
  X509_EXTENSION_free(e);
  return bien;
}

// A certificate of the server's own (P-256, ten years), which each PC pins at joining:
// it is its own authority, so no name or address needs to match.
bool hacerCertificado(const QString& carpeta, QByteArray* certificado) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> clave(EVP_EC_gen("P-256"), EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> x(X509_new(), X509_free);
  if (!clave || !x) return false;
  unsigned char serie[16];
  RAND_bytes(serie, sizeof serie);
  // Clearing the top bit keeps the serial positive within its 16 bytes: a first byte of 0xff
  // becomes 0x7f, where DER would otherwise need a zero byte in front.
  serie[0] &= 0x7f;
  std::unique_ptr<BIGNUM, decltype(&BN_free)> bn(BN_bin2bn(serie, sizeof serie, nullptr), BN_free);
  X509_NAME* nombre = X509_get_subject_name(x.get());
  // Version 2 means X.509 v3, counted from zero, which extensions need. Validity begins 3600
  // seconds back, so a PC whose clock runs a little behind still accepts it, and lasts 3650 days
  // of 86400 seconds. Signing comes last because it covers all the fields set before it.
  const bool bien =
      X509_set_version(x.get(), 2) == 1 && bn && BN_to_ASN1_INTEGER(bn.get(), X509_get_serialNumber(x.get())) &&
      X509_gmtime_adj(X509_getm_notBefore(x.get()), -3600) &&
      X509_gmtime_adj(X509_getm_notAfter(x.get()), 315360000L) && X509_set_pubkey(x.get(), clave.get()) == 1 &&
      X509_NAME_add_entry_by_txt(nombre, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("VORA Dozezu"), -1,
                                 -1, 0) == 1 &&
      X509_set_issuer_name(x.get(), nombre) == 1 && extension(x.get(), NID_basic_constraints, "critical,CA:TRUE") &&
      extension(x.get(), NID_key_usage, "critical,digitalSignature,keyCertSign") &&
      X509_sign(x.get(), clave.get(), EVP_sha256()) > 0;
  if (!bien) return false;
  const QByteArray llave =
      pem([&](BIO* b) { return PEM_write_bio_PrivateKey(b, clave.get(), nullptr, nullptr, 0, nullptr, nullptr); });
  *certificado = pem([&](BIO* b) { return PEM_write_bio_X509(b, x.get()); });
  // The key is written readable by its owner alone: on Unix PostgreSQL will not start with a key
  // file open to others.
  return !llave.isEmpty() && !certificado->isEmpty() && escribir(carpeta + "/server.key", llave, true) &&
         escribir(carpeta + "/server.crt", *certificado, false);
}

int puertoLibre() {
  // Tries 5433 to 5482 by listening on each. The probe socket closes at the end of its turn, which
  // leaves the port for the server; 0 means none was free.
  for (int p = kPrimerPuerto; p < kPrimerPuerto + 50; ++p) {
    QTcpServer s;
    if (s.listen(QHostAddress::Any, static_cast<quint16>(p))) return p;
  }
  return 0;
}

// Runs a program to its end and reports whether it exited with code 0. Error output is merged into
// salida so the owner's message can quote it. One still running after 180 seconds is killed and
// counts as failed.
bool correr(const QString& programa, const QStringList& args, QString* salida = nullptr) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(programa, args);
  if (!p.waitForFinished(180000)) {
    p.kill();
    p.waitForFinished();
  }
  if (salida) *salida = QString::fromLocal8Bit(p.readAll());
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Quotes a path for postgresql.conf, where a quote inside is doubled: /a'b becomes '/a''b'.
QString comillas(const QString& ruta) { return "'" + QString(ruta).replace("'", "''") + "'"; }

QString ejecutable(const QString& bin, const char* nombre) {
#ifdef _WIN32
  return QDir(bin).filePath(QString(nombre) + ".exe");
#else
  return QDir(bin).filePath(nombre);
#endif
}

}  // namespace

QString carpetaPropia(const QString& raiz) { return QDir(raiz).filePath("servidor-propio"); }

QString binariosDePostgres() {
  // Debian's layout, then the Windows installer's, newest first; then the PATH.
  QStringList raices{"/usr/lib/postgresql", "C:/Program Files/PostgreSQL"};
  for (const QString& r : raices) {
    QDir d(r);
    QStringList v = d.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, so 16 comes before 9.6, which text order would reverse. A version
    // folder without initdb is skipped.
    std::sort(v.begin(), v.end(), [](const QString& a, const QString& b) { return a.toDouble() > b.toDouble(); });
    for (const QString& version : v)
      if (QFile::exists(ejecutable(d.filePath(version + "/bin"), "initdb"))) return d.filePath(version + "/bin");
  }
  const QString enPath = QStandardPaths::findExecutable("initdb");
  return enPath.isEmpty() ? QString() : QFileInfo(enPath).absolutePath();
}

// Tells that the cluster was created, not that it is running.
bool hayServidorPropio(const QString& raiz) { return QFile::exists(carpetaPropia(raiz) + "/datos/PG_VERSION"); }

bool arrancarServidorPropio(const QString& raiz, QString* error) {
  const QString c = carpetaPropia(raiz), bin = binariosDePostgres();
  if (bin.isEmpty()) {
    if (error) *error = "No se encontró PostgreSQL en este equipo: el servidor del taller no puede arrancar.";
    return false;
  }
  // Already serving: nothing to do.
  if (correr(ejecutable(bin, "pg_ctl"), {"-D", c + "/datos", "status"})) return true;
  QString salida;
  // -w returns only once the server accepts connections, so the caller can connect at once. Its
  // limit of 60 seconds is under the 180 of correr, so pg_ctl gives up by itself and its message
  // is kept.
  if (correr(ejecutable(bin, "pg_ctl"), {"-D", c + "/datos", "-l", c + "/registro.log", "-w", "-t", "60", "start"},
             &salida))
    return true;
  if (error) *error = "El servidor del taller de este equipo no arrancó: " + salida.trimmed();
  return false;
}

std::optional<DatosServidor> crearServidorPropio(const QString& raiz, QString* error) {
  auto falla = [error](const QString& m) -> std::optional<DatosServidor> {
    if (error) *error = m;
    return std::nullopt;
  };
#ifndef _WIN32
  // PostgreSQL refuses to run as root, so this is told before anything is touched.
  if (geteuid() == 0)
    return falla(
        "El servidor del taller no se crea con el usuario administrador del sistema: abre el programa con "
        "tu usuario de siempre.");
#endif
  const QString bin = binariosDePostgres();
  if (bin.isEmpty())
    return falla("Para crear el servidor del taller, instala primero PostgreSQL en este equipo (el README dice cómo).");
  const QString c = carpetaPropia(raiz);
  if (hayServidorPropio(raiz)) return falla("Este equipo ya tiene el servidor del taller.");
  // Reached only when PG_VERSION is missing, so a cluster that initdb marked as its own is not
  // deleted here.
  QDir(c).removeRecursively();  // what a cut attempt left
  if (!QDir().mkpath(c)) return falla("No se pudo crear la carpeta del servidor del taller.");
  // Closed to other users before the passwords and the key are written inside.
  QFile::setPermissions(c, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  auto deshacer = [&](const QString& m) {
    // Stops the server before its files are removed. Where it was not started yet, pg_ctl just
    // fails and the result is ignored.
    correr(ejecutable(bin, "pg_ctl"), {"-D", c + "/datos", "-w", "-t", "30", "-m", "fast", "stop"});
    QDir(c).removeRecursively();
    return falla(m);
  };
  // The administrator's password serves only to make the shop's user: kept nowhere.
  const QString admin = azar(24), clave = azar(24);
  if (!escribir(c + "/clave", admin.toUtf8(), true)) return deshacer("No se pudo preparar el servidor del taller.");
  QString salida;
  // The password goes through a file, so it does not appear among the process's arguments. The
  // file is removed right after, whether or not initdb succeeded.
  const bool hecho = correr(
      ejecutable(bin, "initdb"),
      {"-D", c + "/datos", "-U", kAdmin, "--pwfile=" + c + "/clave", "-A", "scram-sha-256", "-E", "UTF8", "--locale=C"},
      &salida);
  QFile::remove(c + "/clave");
  if (!hecho) return deshacer("PostgreSQL no pudo preparar el servidor del taller: " + salida.trimmed());
  DatosServidor d;
  if (!hacerCertificado(c, &d.certificado)) return deshacer("No se pudo hacer el certificado del servidor del taller.");
  const int puerto = puertoLibre();
  if (!puerto) return deshacer("No hay un puerto libre para el servidor del taller.");
  // Appended to the file initdb wrote: PostgreSQL takes the last value of a repeated setting, so
  // these win. Both paths go in one arg call, so a "%3" within the first is not replaced.
  QString conf = QString(
                     "\n# VORA Dozezu\nport = %1\nlisten_addresses = '*'\nssl = on\nssl_cert_file = %2\n"
                     "ssl_key_file = %3\npassword_encryption = 'scram-sha-256'\n")
                     .arg(puerto)
                     .arg(comillas(c + "/server.crt"), comillas(c + "/server.key"));
#ifndef _WIN32
  // Keeps the socket in the server's own folder, since the default place can belong to the system
  // and refuse an ordinary user.
  conf += "unix_socket_directories = " + comillas(c) + "\n";
#endif
  // Encrypted, with SCRAM, from this PC and its own network only.
  const QByteArray hba =
      "local all all scram-sha-256\n"
      "hostssl all all 127.0.0.1/32 scram-sha-256\n"
      "hostssl all all ::1/128 scram-sha-256\n"
      "hostssl all all samenet scram-sha-256\n"
      "host all all all reject\n";
  // Settings are flushed before the start, so the server reads them whole. pg_hba.conf is
  // replaced, not extended: its first matching line decides, so initdb's own lines would otherwise
  // come before these, and the reject line has to be last.
  QFile pc(c + "/datos/postgresql.conf");
  if (!pc.open(QIODevice::Append) || pc.write(conf.toUtf8()) < 0 || !pc.flush() ||
      !escribir(c + "/datos/pg_hba.conf", hba, true))
    return deshacer("No se pudo configurar el servidor del taller.");
  pc.close();
  if (!arrancarServidorPropio(raiz, error)) return deshacer(error ? *error : QString());
  d.host = "127.0.0.1";
  d.puerto = puerto;
  Conexion admin_;
  QString e;
  // The shop's database does not exist yet, so the administrator enters through "postgres". The
  // certificate made above is already in d, which lets abrir verify the server from this first
  // connection.
  DatosServidor comoAdmin = d;
  comoAdmin.base = "postgres";
  comoAdmin.usuario = kAdmin;
  comoAdmin.clave = admin;
  if (!admin_.abrir(comoAdmin, c + "/admin", &e)) return deshacer(e);
  // Names and password quoted by the server itself (%I, %L).
  const auto hacer = [&admin_](const char* plantilla, const std::vector<QByteArray>& valores) {
    // Two steps, because CREATE ROLE and CREATE DATABASE take no parameters: the first query
    // returns the finished statement as text in its only cell, and the second call runs it. With
    // taller the second one becomes CREATE DATABASE taller OWNER taller.
    const Filas f = admin_.ejecutar(plantilla, valores);
    return f.ok && !f.filas.empty() && f.filas[0][0] && admin_.ejecutar(f.filas[0][0]->constData()).ok;
  };
  // The role comes first because the database names it as owner. Each statement is sent alone,
  // since CREATE DATABASE cannot run inside a transaction. The REVOKEs take away the access that
  // PostgreSQL grants to every role by default.
  const bool listo =
      hacer("SELECT format('CREATE ROLE %I LOGIN PASSWORD %L', $1::text, $2::text)", {kTaller, clave.toUtf8()}) &&
      hacer("SELECT format('CREATE DATABASE %I OWNER %I', $1::text, $1::text)", {kTaller}) &&
      hacer("SELECT format('REVOKE ALL ON DATABASE %I FROM PUBLIC', $1::text)", {kTaller}) &&
      admin_.ejecutar("REVOKE ALL ON DATABASE postgres FROM PUBLIC").ok;
  admin_.cerrar();
  // This folder only held the copy of the certificate that abrir writes for the administrator's
  // connection.
  QDir(c + "/admin").removeRecursively();
  if (!listo) return deshacer("No se pudo crear la base de datos del taller.");
  d.base = kTaller;
  d.usuario = kTaller;
  d.clave = clave;
  return d;
}

QString direccionEnLaRed() {
  QString otra;
  for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
    if (a.protocol() != QAbstractSocket::IPv4Protocol || a.isLoopback()) continue;
    // A private address of the shop's network first.
    const quint32 v = a.toIPv4Address();
    if ((v >> 24) == 10 || (v >> 20) == ((172u << 4) | 1u) || (v >> 16) == ((192u << 8) | 168u)) return a.toString();
    if (otra.isEmpty()) otra = a.toString();
  }
  return otra.isEmpty() ? "127.0.0.1" : otra;
}

}  // namespace vora::host::servidor
