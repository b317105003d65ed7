// The real window and page, run as a person would start the program: each phase
// is its own process over the same data folder, so "the next run" is a real restart.

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <cstdio>

#include "copias.h"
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

// Writes one large backup over and over until killed (the crash test below).
int escribirSinFin(const QString& contenido) {
  for (;;) backupWrite("vora-taller-grande.json", contenido);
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
  if (nombre == "imprimir") {
    // An order on file, its detail open, "Comprobante" pressed: the real printer path.
    v->page()->runJavaScript(
        "localStorage.setItem('taller_cfg', JSON.stringify({rubro:'tecnico',tarifaHora:10,margenRep:30,garantiaDias:30}));"
        "localStorage.setItem('taller_ordenes', JSON.stringify([{id:1,nro:'T-0002',ts:Date.now(),estado:'listo',"
        "cliente:{nombre:'Carla Muestra',tel:'0414-1234567'},equipo:{tipo:'telefono',marca:'Samsung',modelo:'A54',"
        "serial:'',km:'',clave:'2580',falla:'Pantalla rota'},promesa:null,mo:[{id:1,desc:'Pantalla',precio:20}],"
        "rep:[],abonos:[],notas:'',fotos:[]}])); location.reload();");
    QTest::qWait(500);
    esperarJs(v, "document.querySelector('[data-screen=\"home\"]') ? 'si' : ''");
    const QString impreso = esperarJs(v,
        "if (!window.__pedido) { window.__pedido = true;"
        "  window.addEventListener('vora-impreso', () => { window.__impreso = 'si'; });"
        "  document.querySelector('[data-nav=\"ordenes\"]').click();"
        "  setTimeout(() => { document.querySelector('.fila-orden').click();"
        "    setTimeout(() => [...document.querySelectorAll('.pie-botones button')]"
        "      .find((b) => b.textContent.includes('Comprobante')).click(), 200); }, 200); }"
        "window.__impreso ?? ''");
    std::printf("impreso=%s\n", qPrintable(impreso));
    std::printf("area=%s\n", qPrintable(esperarJs(v, "document.getElementById('print-area').textContent || 'vacia'")));
  } else if (nombre == "escribir") {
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
  // Closing waits for the page's last backup, then the window goes.
  ventana.close();
  QElapsedTimer reloj;
  reloj.start();
  while (ventana.isVisible() && reloj.elapsed() < 10000) QTest::qWait(20);
  std::printf("cerrada=%s\n", ventana.isVisible() ? "no" : "si");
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
  void init() {
    // The backup folder of each test starts empty.
    QDir(carpetaCopias()).removeRecursively();
  }

  void reglaDelNombre_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("guardado");
    QTest::newRow("normal") << "vora-taller-20261215-100000.json" << "vora-taller-20261215-100000.json";
    QTest::newRow("sube de carpeta") << "../x" << "";
    QTest::newRow("oculto") << ".bashrc" << "";
    QTest::newRow("blancos") << "   " << "";
    QTest::newRow("acentos") << "ñáé" << "";
    QTest::newRow("barra en medio") << "a/b" << "ab";
    QTest::newRow("acentos dentro") << "copia ñ 1.json" << "copia1.json";
    QTest::newRow("barra invertida") << "..\\x" << "";
  }

  void reglaDelNombre() {
    QFETCH(QString, nombre);
    QFETCH(QString, guardado);
    const Respuesta r = backupWrite(nombre, "hola");
    if (guardado.isEmpty()) {
      QVERIFY(!r.ok);
      QCOMPARE(r.error, QString("nombre de copia invalido"));
      QVERIFY(!backupRead(nombre).ok);
      QCOMPARE(backupDelete(nombre).error, QString("nombre de copia invalido"));
    } else {
      QVERIFY2(r.ok, qPrintable(r.error));
      QVERIFY(QFile::exists(carpetaCopias() + "/" + guardado));
      QCOMPARE(backupRead(nombre).valor.toString(), QString("hola"));
    }
    QCOMPARE(QDir(carpetaCopias()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), guardado.isEmpty() ? 0 : 1);
  }

  void escribirLeerListarBorrar() {
    // Listing creates the folder and finds it empty.
    QVERIFY(!QDir(carpetaCopias()).exists());
    QCOMPARE(backupList().valor.toArray(), QJsonArray());
    QVERIFY(QDir(carpetaCopias()).exists());
    // The same name twice keeps the second text; accents and emoji survive.
    QVERIFY(backupWrite("b.json", "primero").ok);
    QVERIFY(backupWrite("b.json", "segundo: Ñandú 🔧").ok);
    QCOMPARE(backupRead("b.json").valor.toString(), QString("segundo: Ñandú 🔧"));
    QVERIFY(backupWrite("a.json", "x").ok);
    QVERIFY(backupWrite("B.json", "x").ok);
    QCOMPARE(backupList().valor.toArray(), (QJsonArray{"B.json", "a.json", "b.json"}));
    // Deleting what is not there is no error; a missing file cannot be read.
    QVERIFY(backupDelete("no-esta.json").ok);
    QVERIFY(backupDelete("a.json").ok);
    QVERIFY(!backupRead("a.json").ok);
    QVERIFY(!backupRead("a.json").error.isEmpty());
    // Bytes that are not UTF-8 are refused on reading.
    QFile malo(carpetaCopias() + "/malo.json");
    QVERIFY(malo.open(QIODevice::WriteOnly));
    malo.write("\xff\xfe{}");
    malo.close();
    QVERIFY(!backupRead("malo.json").ok);
  }

  void losComandosLleganPorElPuente() {
    Puente p;
    registrarCopias(p);
    QCOMPARE(p.invoke("backup_write", R"({"name":"x.json","contents":"{}"})"), QString(R"({"ok":null})"));
    QCOMPARE(p.invoke("backup_read", R"({"name":"x.json"})"), QString(R"({"ok":"{}"})"));
    QCOMPARE(p.invoke("backup_list", "{}"), QString(R"({"ok":["x.json"]})"));
    QCOMPARE(p.invoke("backup_delete", R"({"name":"../x"})"), QString(R"({"error":"nombre de copia invalido"})"));
  }

  void unaEscrituraMatadaNoDejaMediaCopia() {
    const QString yo = QCoreApplication::applicationFilePath();
    const QString objetivo = carpetaCopias() + "/vora-taller-grande.json";
    const qint64 completo = 40 * 1024 * 1024;
    int completas = 0;
    for (int ronda = 0; ronda < 6; ++ronda) {
      QProcess p;
      p.start(yo, {"--fase", "escribir-sin-fin"});
      QVERIFY(p.waitForStarted());
      QTest::qWait(150 + ronda * 150);
      p.kill();
      p.waitForFinished();
      if (!QFileInfo::exists(objetivo)) continue;
      QCOMPARE(QFileInfo(objetivo).size(), completo);
      ++completas;
    }
    QVERIFY2(completas > 0, "ninguna ronda llegó a escribir la copia: el ensayo no probó nada");
  }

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
    // Each close left its last backup in the folder, holding the store of that moment.
    QVERIFY2(segunda.contains("cerrada=si"), qPrintable(segunda));
    QDir copias(datos_.path() + "/data/com.vora.taller/copias");
    const QStringList hechas = copias.entryList({"vora-taller-*.json"}, QDir::Files);
    QVERIFY2(!hechas.isEmpty(), qPrintable(copias.path()));
    QFile ultima(copias.filePath(hechas.last()));
    QVERIFY(ultima.open(QIODevice::ReadOnly));
    const QByteArray texto = ultima.readAll();
    QVERIFY2(texto.startsWith(R"({"app":"taller","ver":1,"ts":)"), texto.left(80).constData());
    QVERIFY(texto.contains(R"("taller_prueba":"guardado en la primera")"));
  }

  void imprimeElReciboEnUnaHojaDe76mm() {
    QTemporaryDir carpeta;
    const QString pdf = carpeta.path() + "/recibo.pdf";
    auto e = entorno();
    e.insert("VORA_IMPRIMIR_PDF", pdf);
    const QString salida = correr(QCoreApplication::applicationFilePath(), {"--fase", "imprimir"}, nullptr, &e);
    QVERIFY2(salida.contains("impreso=si"), qPrintable(salida));
    QVERIFY2(salida.contains("area=vacia"), qPrintable(salida));  // emptied once printed
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // One page, as wide as the receipt: 76 mm = 215.43 pt.
    const QRegularExpression caja(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])");
    auto m = caja.match(QString::fromLatin1(bytes));
    QVERIFY2(m.hasMatch(), bytes.left(400).constData());
    QVERIFY2(qAbs(m.captured(1).toDouble() - 215.43) < 1, qPrintable(m.captured(1)));
    QVERIFY(m.captured(2).toDouble() < 1000);  // as long as the receipt, not a sheet of A4
    QCOMPARE(QString::fromLatin1(bytes).count("/Type /Page\n") + QString::fromLatin1(bytes).count("/Type /Page\r"), 1);
    if (qEnvironmentVariableIsSet("CAPTURAS"))
      QProcess::execute("pdftoppm", {"-r", "96", "-png", "-singlefile", pdf, qEnvironmentVariable("CAPTURAS") + "/host-recibo"});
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
  if (argc == 3 && QString(argv[1]) == "--fase" && QString(argv[2]) == "escribir-sin-fin") {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(kIdentificador);
    return escribirSinFin(QString(40 * 1024 * 1024, QChar('x')));
  }
  if (argc == 3 && QString(argv[1]) == "--fase") return fase(argc, argv, argv[2]);
  // Everything these tests write goes to a folder of their own.
  QTemporaryDir datos;
  qputenv("XDG_DATA_HOME", datos.path().toUtf8());
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(kIdentificador);
  HostTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "host_test.moc"
