// The window and its screens, run as a person would start the program.
// Each phase is its own process over the same data folder, so "the next run" is a
// real restart.

#include "con_datos.h"
#include "del_programa.h"

class VentanaTest : public QObject, ConDatos {
  Q_OBJECT

 private slots:
  void init() { vaciarCopias(); }
  // A netbook's screen (1024×600 less its bar) and a 1366×768 laptop open the window
  // maximised, with a minimum it can hold; a large screen opens it at its usual size.
  void laVentanaCabeEnLaPantalla_data() {
    QTest::addColumn<QSize>("disponible");
    QTest::addColumn<bool>("maximizada");
    QTest::addColumn<QSize>("minimo");
    QTest::newRow("netbook") << QSize(1024, 570) << true << QSize(380, 522);
    QTest::newRow("portátil") << QSize(1366, 728) << true << QSize(380, 600);
    QTest::newRow("escritorio") << QSize(1920, 1040) << false << QSize(380, 600);
    QTest::newRow("justo") << QSize(1166, 788) << false << QSize(380, 600);
    QTest::newRow("un punto menos") << QSize(1166, 787) << true << QSize(380, 600);
  }
  void laVentanaCabeEnLaPantalla() {
    QFETCH(QSize, disponible);
    QFETCH(bool, maximizada);
    QFETCH(QSize, minimo);
    const Apertura a = aperturaPara(disponible);
    QCOMPARE(a.maximizada, maximizada);
    QCOMPARE(a.minimo, minimo);
  }
  void losComandosLleganPorElPuente() {
    Puente p;
    registrarCopias(p);
    QCOMPARE(p.invoke("backup_write", R"({"name":"x.json","contents":"{}"})"), QString(R"({"ok":null})"));
    QCOMPARE(p.invoke("backup_read", R"({"name":"x.json"})"), QString(R"({"ok":"{}"})"));
    QCOMPARE(p.invoke("backup_list", "{}"), QString(R"({"ok":["x.json"]})"));
    QCOMPARE(p.invoke("backup_delete", R"({"name":"../x"})"), QString(R"({"error":"nombre de copia invalido"})"));
  }
  void servirSoloLosArchivosDeLaApp() {
    QCOMPARE(ArchivosApp::recurso("/"), QString(":/app/index.html"));
    QCOMPARE(ArchivosApp::recurso("/index.html"), QString(":/app/index.html"));
    QCOMPARE(ArchivosApp::recurso("/app.js"), QString(":/app/app.js"));
    QCOMPARE(ArchivosApp::recurso("/qwebchannel.js"), QString(":/qtwebchannel/qwebchannel.js"));
    for (const char* fuera : {"/../app/index.html", "/no-existe.js", "/%2e%2e/x", "index.html", "/a\\b"})
      QVERIFY2(ArchivosApp::recurso(fuera).isEmpty(), fuera);
  }
  // Expenses, a charged delivery, the day's closing printed through the real printer
  // path, and the home figures after it.
  void gastosCierreEInicioEnLaVentana() {
    QTemporaryDir d;
    const QString pdf = d.path() + "/cierre.pdf";
    auto e = entorno();
    e.insert("XDG_DATA_HOME", d.path() + "/data");
    e.insert("VORA_IMPRIMIR_PDF", pdf);
    QVERIFY(sembrar(d.path() + "/data", "2468"));
    const QString salida = correr(QCoreApplication::applicationFilePath(), {"--fase", "caja"}, nullptr, &e);
    QVERIFY2(salida.contains("pasos=17 de 17"), qPrintable(salida));
    // The order of $20 paid and delivered today; $305 spent.
    QVERIFY2(salida.contains("inicio=0 $0.00 $20.00"), qPrintable(salida));
    QVERIFY2(salida.contains(R"("entregas":1,"totMO":20,"totRep":0,"costoRep":0,"gastos":305,"neta":-285,"cobrado":20,)"
                             R"("arqueo":[{"metodo":"efectivo","usd":20,"bs":0,"gastos":5}],)"
                             R"("porMetodo":[{"name":"Efectivo $","monto":20}]})"),
             qPrintable(salida));
    // The printed closing: one receipt page, 76 mm wide (215.43 pt).
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString bytes = QString::fromLatin1(f.readAll());
    const auto m = QRegularExpression(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])").match(bytes);
    QVERIFY2(m.hasMatch() && qAbs(m.captured(1).toDouble() - 215.43) < 1, qPrintable(bytes.left(300)));
    if (qEnvironmentVariableIsSet("CAPTURAS"))
      QProcess::execute("pdftoppm",
                        {"-r", "96", "-png", "-singlefile", pdf, qEnvironmentVariable("CAPTURAS") + "/host-cierre"});
  }
  // The reports in the real window: 12 months, a bar's hover text, the CSV through
  // the save dialog read back as CSV, and a profit target.
  void reportesEnLaVentana() {
    QTemporaryDir d;
    const QString csv = d.path() + "/reporte.csv";
    auto e = entorno();
    e.insert("XDG_DATA_HOME", d.path() + "/data");
    e.insert("VORA_PRUEBA_CSV", csv);
    QVERIFY(sembrar(d.path() + "/data", "2468"));
    const QString salida = correr(QCoreApplication::applicationFilePath(), {"--fase", "reportes"}, nullptr, &e);
    QVERIFY2(salida.contains("pasos=6 de 6"), qPrintable(salida));
    QVERIFY2(salida.contains("dialogo=Guardar archivo|Hoja de cálculo CSV (*.csv)"), qPrintable(salida));
    // (Month names and the days of the month depend on today's date.)
    QVERIFY2(salida.contains(QRegularExpression("barra=[A-Z][a-z]{2} · Entró \\$[0-9.]+\n")), qPrintable(salida));
    QVERIFY2(salida.contains(QRegularExpression("metas=\\$1\\.250\\.00 \\$(40\\.32|41\\.67|43\\.10|44\\.64)\n")),
             qPrintable(salida));
    // Read back by a CSV reader: a header and one row per month, six columns each.
    QProcess py;
    py.start("python3", {"-c",
                         "import csv,sys\nr=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8')))\n"
                         "print(len(r),set(len(x) for x in r),r[0][0])",
                         csv});
    QVERIFY(py.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(py.readAllStandardOutput()).trimmed(), QString("13 {6} Mes"));
    QCOMPARE(QFile(csv).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
  }
  // The customers and the inventory in the real window, as the owner uses them.
  void clientesYRepuestosEnLaVentana() {
    QTemporaryDir d;
    auto e = entorno();
    e.insert("XDG_DATA_HOME", d.path() + "/data");
    const QJsonObject beto{{"id", 2},
                           {"nro", "T-0001"},
                           {"ts", 1765700000000.0},
                           {"estado", "entregado"},
                           {"cliente", QJsonObject{{"nombre", "Beto"}, {"tel", "0412-5555555"}}},
                           {"equipo", QJsonObject{{"tipo", "telefono"}, {"marca", "LG"}}}};
    QVERIFY(sembrar(d.path() + "/data", "2468", {beto}));
    const QString salida =
        correr(QCoreApplication::applicationFilePath(), {"--fase", "clientes-y-repuestos"}, nullptr, &e);
    QVERIFY2(salida.contains("pasos=15 de 15"), qPrintable(salida));
    QVERIFY2(salida.contains("clientes=Carla Muestra 04141234567, Carla Muestra 04141234567"), qPrintable(salida));
    QVERIFY2(salida.contains("repuestos=[]"), qPrintable(salida));
    QVERIFY2(salida.contains("entregadas=https://wa.me/584141234567?text=\n"), qPrintable(salida));
  }
  // Nothing leaves but http and https from a new window; nothing stays open unseen;
  // another vora host gets nothing.
  void unaFotoSeGuardaAparteYSeVePorElEsquema() {
    const QString salida = correr(QCoreApplication::applicationFilePath(), {"--fase", "foto"});
    QVERIFY2(salida.contains("foto=vora://app/fotos/<hash> 40x30 nada null,null,null\n"), qPrintable(salida));
  }
  void soloSaleLoQueDebeYNadaQuedaAbierto() {
    const QString salida = correr(QCoreApplication::applicationFilePath(), {"--fase", "enlaces"});
    QVERIFY2(salida.contains("paginas=1\n"), qPrintable(salida));
    QVERIFY2(salida.contains("entregadas=https://wa.me/584141234567?text=hola\n"), qPrintable(salida));
    QVERIFY2(salida.contains("direccion=vora://app/"), qPrintable(salida));
    QVERIFY2(salida.contains("ajeno=negado"), qPrintable(salida));
    QVERIFY2(salida.contains("tras en blanco=vora://app/index.html"), qPrintable(salida));
    QVERIFY2(salida.contains("tras volcado=vora://app/index.html descargas=0"), qPrintable(salida));
    QVERIFY(!ArchivosApp::deLaApp(QUrl("vora://evil/almacen.bin")));
    QVERIFY(ArchivosApp::deLaApp(QUrl("vora://app/almacen.bin")));
  }
  void unaOrdenDesconocidaRespondeUnError() {
    Puente p;
    QCOMPARE(p.invoke("no_existe", "{}"), QString(R"({"error":"orden desconocida: no_existe"})"));
    p.registrar("eco", [](const QJsonObject& a) { return Respuesta::exito(a.value("x")); });
    QCOMPARE(p.invoke("eco", R"({"x":[1,"a"]})"), QString(R"({"ok":[1,"a"]})"));
    QCOMPARE(p.invoke("eco", "[1]"), QString(R"({"error":"argumentos invalidos"})"));
  }
  void imprimeElReciboEnUnaHojaDe76mm() {
    QTemporaryDir carpeta;
    const QString pdf = carpeta.path() + "/recibo.pdf";
    auto e = entorno();
    e.insert("VORA_IMPRIMIR_PDF", pdf);
    e.insert("XDG_DATA_HOME", carpeta.path() + "/data");
    QVERIFY(sembrar(carpeta.path() + "/data"));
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
      QProcess::execute("pdftoppm",
                        {"-r", "96", "-png", "-singlefile", pdf, qEnvironmentVariable("CAPTURAS") + "/host-recibo"});
  }
  // The device's tag through the real print path: a page of the label's own size,
  // 62 × 29 mm, whose code a reader decodes to the order's number.
  void imprimeLaEtiquetaEnSuPapel() {
    QTemporaryDir carpeta;
    const QString pdf = carpeta.path() + "/etiqueta.pdf";
    auto e = entorno();
    e.insert("VORA_IMPRIMIR_PDF", pdf);
    e.insert("XDG_DATA_HOME", carpeta.path() + "/data");
    QVERIFY(sembrar(carpeta.path() + "/data"));
    const QString salida = correr(QCoreApplication::applicationFilePath(), {"--fase", "etiqueta"}, nullptr, &e);
    QVERIFY2(salida.contains("impreso=si"), qPrintable(salida));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QRegularExpression caja(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])");
    const auto m = caja.match(QString::fromLatin1(f.readAll()));
    QVERIFY(m.hasMatch());
    // The label's own page: 62 mm = 175.75 pt wide, 29 mm = 82.2 pt tall.
    QVERIFY2(qAbs(m.captured(1).toDouble() - 175.75) < 1 && qAbs(m.captured(2).toDouble() - 82.2) < 1,
             qPrintable(m.captured(1) + " x " + m.captured(2)));
    if (qEnvironmentVariableIsSet("CAPTURAS"))
      QProcess::execute("pdftoppm",
                        {"-r", "200", "-png", "-singlefile", pdf, qEnvironmentVariable("CAPTURAS") + "/host-etiqueta"});
    QProcess::execute("pdftoppm", {"-r", "300", "-gray", "-singlefile", pdf, carpeta.path() + "/etiqueta"});
    QProcess lector;
    lector.start("zbarimg", {"-q", "--raw", carpeta.path() + "/etiqueta.pgm"});
    QVERIFY(lector.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(lector.readAllStandardOutput()).trimmed(), QString("T-0002"));
  }
};

int main(int argc, char* argv[]) {
  return principal(argc, argv, [](int c, char** v) {
    VentanaTest t;
    return QTest::qExec(&t, c, v);
  });
}

#include "ventana_test.moc"
