// The phases of the real program the tests start, and the helpers to read them.

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <csignal>
#include <sys/types.h>
#include <signal.h>
#include <unistd.h>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <cstdio>
#include <memory>
#include <optional>

#include "ajustes.h"
#include "almacen.h"
#include "carpeta.h"
#include "copias.h"
#include "esquema.h"
#include "identidad.h"
#include "puente.h"
#include "ventana.h"
#include "cifrado.h"
#include "fases.h"
#include "fases_internas.h"
#include "ventana_de_prueba.h"

#include <openssl/evp.h>

using namespace vora::host;

namespace vora::host::prueba {

namespace {

// Writes one large backup over and over until killed (the crash test below).
int escribirSinFin(const QString& contenido) {
  for (;;) {
    backupWrite("vora-taller-grande.json", contenido);
    std::printf("escrita\n");
    std::fflush(stdout);
  }
}

}  // namespace
// Waits until the child's output holds `linea` (what it says once it is at work):
// a kill timed from the start alone may come before a busy machine let it begin.
bool esperarLinea(QProcess& p, const QByteArray& linea, QByteArray& salida, int ms) {
  QElapsedTimer reloj;
  reloj.start();
  while (!salida.contains(linea) && reloj.elapsed() < ms && p.state() == QProcess::Running) {
    p.waitForReadyRead(100);
    salida += p.readAllStandardOutput();
  }
  return salida.contains(linea);
}

// The text of change i: its number, its length and a filler, so that a reader can
// tell a whole text from a torn one.
QByteArray textoDePrueba(int i, int largo) {
  const QByteArray cabeza = "v" + QByteArray::number(i) + ":" + QByteArray::number(largo) + ":";
  return cabeza + QByteArray(largo, static_cast<char>('a' + i % 26)) + ":fin" + QByteArray::number(i);
}

// Applies batches of one to three changes to the store without end, reporting
// each batch once its commit returned; the crash test kills it at any moment.
namespace {

int almacenSinFin(const QString& ruta) {
  Almacen a;
  QString error;
  if (!a.abrir(ruta, 1LL << 40, &error)) return 2;
  std::printf("empezando\n");
  std::fflush(stdout);
  quint32 azar = static_cast<quint32>(QCoreApplication::applicationPid());
  auto siguiente = [&] { return azar = azar * 1664525u + 1013904223u; };
  for (int i = 0;;) {
    QJsonArray ops;
    QStringList claves;
    for (int k = 0, n = 1 + siguiente() % 3; k < n; ++k, ++i) {
      const QString clave = "taller_k" + QString::number(siguiente() % 4);
      // Mostly small values, now and then one of megabytes.
      const int largo = siguiente() % 8 == 0 ? 1000000 + static_cast<int>(siguiente() % 2000000)
                                             : static_cast<int>(siguiente() % 5000);
      ops.append(QJsonObject{{"key", clave}, {"op", "set"}, {"text", QString::fromLatin1(textoDePrueba(i, largo))}});
      claves << clave + "=" + QString::number(i);
    }
    for (bool hecha : a.aplicar(ops))
      if (!hecha) return 3;
    std::printf("hecho %s\n", qPrintable(claves.join(' ')));
    std::fflush(stdout);
  }
}

}  // namespace

// Starts the phase that types in an order's notes every 40 ms; its output up to the
// moment it types ("listo"), empty when it never got there.
QByteArray empezarNotas(QProcess& p, const QProcessEnvironment& e) {
  p.setProcessEnvironment(e);
  p.start(QCoreApplication::applicationFilePath(), {"--fase", "notas-sin-fin"});
  QByteArray salida;
  if (!p.waitForStarted()) return salida;
  QElapsedTimer reloj;
  reloj.start();
  while (!salida.contains("listo") && reloj.elapsed() < 60000) {
    p.waitForReadyRead(100);
    salida += p.readAllStandardOutput();
  }
  return salida.contains("listo") ? salida : QByteArray();
}

// Goes on reading the phase's output for `ms`.
void leerDurante(QProcess& p, QByteArray& salida, int ms) {
  QElapsedTimer reloj;
  reloj.start();
  while (reloj.elapsed() < ms) {
    p.waitForReadyRead(20);
    salida += p.readAllStandardOutput();
  }
}

// The number of the last change the page made at or before `limite` (ms since 1970).
int ultimaHasta(const QByteArray& salida, qint64 limite) {
  int n = 0;
  for (const QByteArray& linea : salida.split('\n')) {
    if (!linea.startsWith("escritas=")) continue;
    for (const QJsonValue& par : QJsonDocument::fromJson(linea.mid(9)).array())
      if (par[1].toDouble() <= static_cast<double>(limite)) n = std::max(n, par[0].toInt());
  }
  return n;
}

namespace {

int fase(int argc, char* argv[], const QString& nombre) {
  ProgramaEnVentana programa(argc, argv);
  Ventana& ventana = programa.ventana();
  auto* v = programa.vista();
  const QString pantalla = esperarJs(
      v,
      "document.getElementById('root')?.inert ? '' : (document.querySelector('[data-screen]')?.dataset.screen ?? '')");
  std::printf("pantalla=%s\n", qPrintable(pantalla));
  std::printf("titulo=%s\n", qPrintable(ventana.windowTitle()));
  std::printf("idioma=%s\n", qPrintable(esperarJs(
                                 v, "navigator.language + ' ' + new Intl.DateTimeFormat().resolvedOptions().locale")));
  Fases fases;
  fasesDeVentana(fases);
  fasesDeCopias(fases);
  fasesDelAlmacen(fases);
  if (const auto it = fases.find(nombre); it != fases.end()) {
    it->second(ventana, v);
  } else {
    std::printf("tema=%s\n", qPrintable(esperarJs(v, "document.documentElement.dataset.theme ?? ''")));
  }
  std::fflush(stdout);
  // Closing waits for the page's last backup, then the window goes.
  ventana.close();
  QElapsedTimer reloj;
  reloj.start();
  while (ventana.isVisible() && reloj.elapsed() < 10000) QTest::qWait(20);
  std::printf("cerrada=%s\n", ventana.isVisible() ? "no" : "si");
  return 0;
}

}  // namespace

int principal(int argc, char* argv[], const std::function<int(int, char**)>& pruebas) {
  if (argc == 3 && QString(argv[1]) == "--fase" && QString(argv[2]) == "escribir-sin-fin") {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(kIdentificador);
    return escribirSinFin(QString(40 * 1024 * 1024, QChar('x')));
  }
  if (argc == 4 && QString(argv[1]) == "--fase" && QString(argv[2]) == "almacen-sin-fin") {
    QCoreApplication app(argc, argv);
    return almacenSinFin(QString::fromLocal8Bit(argv[3]));
  }
  if (argc == 3 && QString(argv[1]) == "--fase") return fase(argc, argv, argv[2]);
  // Everything these tests write goes to a folder of their own.
  QTemporaryDir datos;
  qputenv("XDG_DATA_HOME", datos.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (datos.path() + "/config").toUtf8());
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(kIdentificador);
  return pruebas(argc, argv);
}

}  // namespace vora::host::prueba
