// The real window and page, run as a person would start the program: each phase
// is its own process over the same data folder, so "the next run" is a real restart.

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <cstdio>

#include "esquema.h"
#include "identidad.h"
#include "puente.h"
#include "ventana.h"

using namespace vora::host;

namespace {

// Runs a script in the page until it gives a non-empty text, or 30 s pass.
QString esperarJs(QWebEngineView* vista, const QString& script) {
  QElapsedTimer reloj;
  reloj.start();
  while (reloj.elapsed() < 30000) {
    QString resultado;
    bool listo = false;
    vista->page()->runJavaScript(script, [&](const QVariant& v) {
      resultado = v.toString();
      listo = true;
    });
    while (!listo && reloj.elapsed() < 30000) QTest::qWait(20);
    if (!resultado.isEmpty()) return resultado;
    QTest::qWait(100);
  }
  return "(sin respuesta)";
}

// One run of the program's window: prints what the page showed and answered.
int fase(int argc, char* argv[], const QString& nombre) {
  registrarEsquema();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(kIdentificador);
  Ventana ventana(kPerfilWeb);
  ventana.show();
  auto* v = ventana.vista();
  const QString pantalla = esperarJs(v, "document.querySelector('[data-screen]')?.dataset.screen ?? ''");
  std::printf("pantalla=%s\n", qPrintable(pantalla));
  std::printf("titulo=%s\n", qPrintable(ventana.windowTitle()));
  if (nombre == "escribir") {
    v->page()->runJavaScript("localStorage.setItem('taller_prueba', 'guardado en la primera')");
    const QString r = esperarJs(v,
        "if (window.QWebChannel && !window.__canal) { window.__canal = true;"
        "  new QWebChannel(qt.webChannelTransport, c => c.objects.bridge.invoke('no_existe', '{}',"
        "    r => { window.__respuesta = r; })); }"
        "window.__respuesta ?? ''");
    std::printf("respuesta=%s\n", qPrintable(r));
  } else {
    std::printf("leido=%s\n", qPrintable(esperarJs(v, "localStorage.getItem('taller_prueba') ?? ''")));
  }
  std::fflush(stdout);
  ventana.close();
  return 0;
}

}  // namespace

class HostTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir datos_;

  QProcessEnvironment entorno() const {
    auto e = QProcessEnvironment::systemEnvironment();
    e.insert("XDG_DATA_HOME", datos_.path() + "/data");
    e.insert("XDG_CONFIG_HOME", datos_.path() + "/config");
    e.insert("XDG_CACHE_HOME", datos_.path() + "/cache");
    return e;
  }

  QString correr(const QString& programa, const QStringList& args, int* codigo = nullptr,
                 const QProcessEnvironment* env = nullptr) {
    QProcess p;
    p.setProcessEnvironment(env ? *env : entorno());
    p.start(programa, args);
    if (!p.waitForFinished(120000)) p.kill();
    if (codigo) *codigo = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
  }

 private slots:
  void servirSoloLosArchivosDeLaApp() {
    QCOMPARE(ArchivosApp::recurso("/"), QString(":/app/index.html"));
    QCOMPARE(ArchivosApp::recurso("/index.html"), QString(":/app/index.html"));
    QCOMPARE(ArchivosApp::recurso("/app.js"), QString(":/app/app.js"));
    QCOMPARE(ArchivosApp::recurso("/qwebchannel.js"), QString(":/qtwebchannel/qwebchannel.js"));
    for (const char* fuera : {"/../app/index.html", "/no-existe.js", "/%2e%2e/x", "index.html", "/a\\b"})
      QVERIFY2(ArchivosApp::recurso(fuera).isEmpty(), fuera);
  }

  void unaOrdenDesconocidaRespondeUnError() {
    Puente p;
    QCOMPARE(p.invoke("no_existe", "{}"), QString(R"({"error":"orden desconocida: no_existe"})"));
    p.registrar("eco", [](const QJsonObject& a) { return Respuesta::exito(a.value("x")); });
    QCOMPARE(p.invoke("eco", R"({"x":[1,"a"]})"), QString(R"({"ok":[1,"a"]})"));
    QCOMPARE(p.invoke("eco", "[1]"), QString(R"({"error":"argumentos invalidos"})"));
  }

  void laPaginaCargaYElAlmacenSobreviveAlReinicio() {
    QVERIFY(datos_.isValid());
    const QString yo = QCoreApplication::applicationFilePath();
    const QString primera = correr(yo, {"--fase", "escribir"});
    QVERIFY2(primera.contains("pantalla=bienvenida"), qPrintable(primera));
    QVERIFY2(primera.contains("titulo=VORA · Dozezu & Servicio Técnico"), qPrintable(primera));
    QVERIFY2(primera.contains(R"(respuesta={"error":"orden desconocida: no_existe"})"), qPrintable(primera));
    const QString segunda = correr(yo, {"--fase", "leer"});
    QVERIFY2(segunda.contains("leido=guardado en la primera"), qPrintable(segunda));
    QVERIFY(QFileInfo::exists(datos_.path() + "/data/com.vora.taller/QtWebEngine/vora"));
  }

  void sinPantallaNoArrancaYNoEscribeNada() {
    QTemporaryDir vacio;
    auto e = entorno();
    e.insert("XDG_DATA_HOME", vacio.path() + "/data");
    e.insert("QT_QPA_PLATFORM", "ninguna");
    int codigo = 0;
    const QString salida = correr(VORA_PROGRAMA, {}, &codigo, &e);
    QVERIFY2(salida.contains("error al iniciar VORA Dozezu: "), qPrintable(salida));
    QVERIFY(codigo != 0);
    QVERIFY(!QFileInfo::exists(vacio.path() + "/data"));
  }
};

int main(int argc, char* argv[]) {
  if (argc == 3 && QString(argv[1]) == "--fase") return fase(argc, argv, argv[2]);
  QCoreApplication app(argc, argv);
  HostTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "host_test.moc"
