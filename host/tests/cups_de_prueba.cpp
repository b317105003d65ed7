/*
 * Runs a private cupsd inside a temporary folder, prints to plain files through its queues, and
 * reads the resulting PDFs back with command-line tools. The server must be started and answering
 * before queues are added, because every lpadmin, lpstat and cupsreject call goes through one
 * helper that points it at this server. The server's process and folder are shared by all those
 * calls, and the destructor stops the process. The PDF readers at the end need no server, just a
 * path.
 */
#include "cups_de_prueba.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace vora::host::prueba {

namespace {

bool escribir(const QString& ruta, const QByteArray& texto) {
  QFile f(ruta);
  return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size();
}

// Returns standard output alone. A tool that cannot start gives empty text, which the callers
// parse into zeros or an empty string.
QString correr(const QString& programa, const QStringList& args) {
  QProcess p;
  p.start(programa, args);
  if (!p.waitForFinished(60000)) p.kill();
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

CupsDePrueba::~CupsDePrueba() { detener(); }

// Can be called repeatedly: it returns at once when nothing runs. The last wait collects the
// process after a kill, so it is gone before its folder is removed.
void CupsDePrueba::detener() {
  if (cupsd_.state() == QProcess::NotRunning) return;
  cupsd_.terminate();
  if (!cupsd_.waitForFinished(10000)) cupsd_.kill();
  cupsd_.waitForFinished(5000);
}

// CUPS_SERVER makes the client tools talk to this cupsd and not to the machine's own. `salida` is
// filled on failure too, with both outputs, so callers can report what the tool said.
bool CupsDePrueba::orden(const QString& programa, const QStringList& args, QString* salida) const {
  QProcess p;
  auto e = QProcessEnvironment::systemEnvironment();
  e.insert("CUPS_SERVER", servidor());
  p.setProcessEnvironment(e);
  p.start(programa, args);
  const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (salida) *salida = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
  return ok;
}

bool CupsDePrueba::iniciar(QString* error) {
  const QString d = dir_.path();
  // Filters run as the print system's own user when cupsd runs as root: they must
  // reach the folder, its scratch space and the queues' files.
  QFile::setPermissions(d, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                               QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                               QFileDevice::ExeOther);
  for (const char* c : {"etc", "spool", "tmp", "cache", "state", "log", "salida"}) QDir(d).mkpath(c);
  // Qt permissions are hexadecimal digits, not octal: 0x7777 is read, write and execute for
  // everyone.
  for (const char* c : {"tmp", "salida"}) QFile::setPermissions(d + "/" + c, QFileDevice::Permissions(0x7777));
  const QByteArray raiz = d.toUtf8();
  const bool escrito =
      escribir(d + "/etc/cupsd.conf",
               "Listen " + raiz +
                   "/cups.sock\nLogLevel info\nWebInterface No\nBrowsing No\n"
                   "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                   "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                   "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n") &&
      escribir(d + "/etc/cups-files.conf",
               "ServerRoot " + raiz + "/etc\nRequestRoot " + raiz + "/spool\nTempDir " + raiz + "/tmp\nCacheDir " +
                   raiz + "/cache\nStateDir " + raiz + "/state\nErrorLog " + raiz + "/log/error_log\nAccessLog " +
                   raiz + "/log/access_log\nPageLog " + raiz + "/log/page_log\nPrintcap " + raiz +
                   "/printcap\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice Yes\n");
  if (!escrito) {
    if (error) *error = "no se pudo escribir la configuración de cupsd";
    return false;
  }
  cupsd_.setProcessChannelMode(QProcess::MergedChannels);
  // A test that dies on the way takes its print system with it.
  cupsd_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  // -f keeps cupsd in the foreground; otherwise it would detach and cupsd_ would lose track of it.
  cupsd_.start("/usr/sbin/cupsd", {"-f", "-c", d + "/etc/cupsd.conf", "-s", d + "/etc/cups-files.conf"});
  if (!cupsd_.waitForStarted(10000)) {
    if (error) *error = "cupsd no arrancó: " + cupsd_.errorString();
    return false;
  }
  // Ready once it answers on its socket.
  QElapsedTimer reloj;
  reloj.start();
  QString dicho;
  while (reloj.elapsed() < 30000 && cupsd_.state() == QProcess::Running) {
    if (orden("lpstat", {"-r"}, &dicho) && dicho.contains("is running")) return true;
    // Serves as the pause between tries, and ends early if cupsd exits.
    cupsd_.waitForFinished(100);
  }
  if (error) *error = "cupsd no responde: " + QString::fromUtf8(cupsd_.readAll()) + dicho;
  return false;
}

// The -E after the queue name enables it and makes it accept jobs.
bool CupsDePrueba::cola(const QString& nombre, const QString& ppd, bool predeterminada) {
  QString dicho;
  if (!orden("lpadmin", {"-p", nombre, "-E", "-v", "file://" + salida(nombre), "-P", ppd}, &dicho)) {
    qWarning("lpadmin: %s", qPrintable(dicho));
    return false;
  }
  return !predeterminada || orden("lpadmin", {"-d", nombre});
}

bool CupsDePrueba::rechazar(const QString& nombre) { return orden("cupsreject", {nombre}); }

int CupsDePrueba::hechos(const QString& nombre) const {
  QString lista;
  orden("lpstat", {"-W", "completed", "-o", nombre}, &lista);
  // One line is one job. Skipping empty parts keeps the final newline from counting: two jobs give
  // 2, not 3.
  return static_cast<int>(lista.split('\n', Qt::SkipEmptyParts).size());
}

bool CupsDePrueba::esperarTrabajo(const QString& nombre, int ms) const {
  QElapsedTimer reloj;
  reloj.start();
  while (reloj.elapsed() < ms) {
    QString pendientes;
    // An empty queue alone is not enough, since it also looks so before the job arrives; the
    // output file must hold something too.
    if (orden("lpstat", {"-o", nombre}, &pendientes) && pendientes.trimmed().isEmpty() &&
        QFileInfo(salida(nombre)).size() > 0)
      return true;
    QThread::msleep(100);
  }
  return false;
}

// Text that does not match leaves its fields at 0. "Page size: 595 x 842 pts" gives anchoPt 595
// and altoPt 842.
PaginaImpresa leerPdf(const QString& ruta) {
  PaginaImpresa p;
  const QString info = correr("pdfinfo", {ruta});
  p.paginas = QRegularExpression(R"(Pages:\s+(\d+))").match(info).captured(1).toInt();
  const auto tam = QRegularExpression(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)").match(info);
  p.anchoPt = tam.captured(1).toDouble();
  p.altoPt = tam.captured(2).toDouble();
  p.texto = correr("pdftotext", {"-layout", ruta, "-"});
  // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
  const QStringList filas = correr("pdfimages", {"-list", ruta}).split('\n').mid(2);
  for (const QString& fila : filas) {
    const QStringList c = fila.simplified().split(' ');
    // The two ppi columns are indexes 12 and 13, so shorter rows, such as the empty last one, are
    // skipped.
    if (c.size() < 14) continue;
    ++p.imagenes;
    const int ppi = std::min(c[12].toInt(), c[13].toInt());
    // Zero means no image so far. Images of 300x150 and 200x200 ppi give 150, then min(150, 200) =
    // 150.
    p.ppiMinimo = p.ppiMinimo == 0 ? ppi : std::min(p.ppiMinimo, ppi);
  }
  return p;
}

// Draws the first page as a grey image at `ppp` dots per inch and scans it. -singlefile keeps the
// page number out of the name, so the result is exactly pagina.pgm. Empty text means no code was
// read.
QString leerCodigo(const QString& ruta, int ppp) {
  QTemporaryDir d;
  correr("pdftoppm", {"-r", QString::number(ppp), "-gray", "-singlefile", "-f", "1", ruta, d.path() + "/pagina"});
  return correr("zbarimg", {"-q", "--raw", d.path() + "/pagina.pgm"}).trimmed();
}

}  // namespace vora::host::prueba
