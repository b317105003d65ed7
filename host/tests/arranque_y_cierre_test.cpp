// How the real program starts and ends: signals, a full disk at close, a logout, a second start, a store or lock it
// cannot take, no screen. Each phase is its own process over the same data folder, so "the next run" is a real restart.

#include "con_datos.h"
#include "del_programa.h"

class ArranqueYCierreTest : public QObject, ConDatos {
  Q_OBJECT

 private slots:
  void init() { vaciarCopias(); }
  void unaSenalDeTerminarCierraComoLaVentana() {
    // SIGTERM (a logout, a shutdown), SIGINT and SIGHUP close the window: every change
    // made before the signal is stored and is in a last backup written after it.
    const int rondas =
        qEnvironmentVariableIntValue("VORA_RONDAS_SENAL") > 0 ? qEnvironmentVariableIntValue("VORA_RONDAS_SENAL") : 3;
    const int senales[] = {SIGTERM, SIGINT, SIGHUP};
    int perdidas = 0;
    for (int ronda = 0; ronda < rondas; ++ronda) {
      QTemporaryDir d;
      auto e = entorno();
      e.insert("XDG_DATA_HOME", d.path() + "/data");
      QVERIFY(sembrar(d.path() + "/data"));
      QProcess p;
      QByteArray salida = empezarNotas(p, e);
      QVERIFY2(!salida.isEmpty(), "la fase no llegó a escribir");
      leerDurante(p, salida, 1000 + static_cast<int>(QRandomGenerator::global()->bounded(1000)));
      const qint64 senal = QDateTime::currentMSecsSinceEpoch();
      ::kill(static_cast<pid_t>(p.processId()), senales[ronda % 3]);
      QVERIFY(p.waitForFinished(15000));
      QCOMPARE(p.exitStatus(), QProcess::NormalExit);
      salida += p.readAllStandardOutput();
      // The last change the page made before the signal (100 ms of slack for the report).
      const int hecha = ultimaHasta(salida, senal - 100);
      QVERIFY2(hecha > 0, salida.right(600).constData());
      Almacen a;
      QVERIFY(a.abrir(d.path() + "/data/com.vora.taller/almacen.sqlite3", limiteAlmacen(), nullptr));
      const int guardada =
          QJsonDocument::fromJson(a.valores().at("taller_ordenes"))[0]["notas"].toString().mid(5).toInt();
      if (guardada < hecha) ++perdidas;
      QVERIFY2(guardada >= hecha, qPrintable(QString("guardada %1, hecha %2").arg(guardada).arg(hecha)));
      const QString copias = d.path() + "/data/com.vora.taller/copias";
      const QStringList hechas = QDir(copias).entryList({"vora-taller-*.json"}, QDir::Files, QDir::Name);
      QVERIFY(!hechas.isEmpty());
      QFile ultima(copias + "/" + hechas.last());
      QVERIFY(ultima.open(QIODevice::ReadOnly));
      QVERIFY2(ultima.readAll().contains("nota " + QByteArray::number(guardada)), "la última copia tiene lo último");
    }
    std::printf("rondas de señales: %d, con pérdida: %d\n", rondas, perdidas);
  }
  // The disk fills while the owner types; SIGTERM at once. What the store could not
  // keep waits beside it (in the room the program kept for it), and the next start,
  // with space again, takes it in: the last note typed before the signal is there.
  void unCierreConElDiscoLlenoNoPierdeLoUltimo() {
    if (::geteuid() != 0) QSKIP("hace falta montar un disco pequeño (root)");
    QTemporaryDir d;
    const QString datos = d.path() + "/data";
    QDir().mkpath(datos);
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=160m", "tmpfs", datos}) != 0)
      QSKIP("no se pudo montar un disco pequeño");
    struct Desmontar {
      QString ruta;
      ~Desmontar() { QProcess::execute("umount", {"-l", ruta}); }
    } desmontar{datos};
    auto e = entorno();
    e.insert("XDG_DATA_HOME", datos);
    QVERIFY(sembrar(datos));
    // The room a start keeps is there from the first start on.
    {
      Almacen a;
      QVERIFY(a.abrir(datos + "/com.vora.taller/almacen.sqlite3", limiteAlmacen(), nullptr));
      tomarPendientes(a);
    }
    QProcess p;
    QByteArray salida = empezarNotas(p, e);
    QVERIFY2(!salida.isEmpty(), "la fase no llegó a escribir");
    leerDurante(p, salida, 800);
    // Full: a file takes every byte left.
    {
      QFile relleno(datos + "/relleno");
      QVERIFY(relleno.open(QIODevice::WriteOnly));
      const QByteArray mega(1 << 20, 'r');
      while (relleno.write(mega) == mega.size() && relleno.flush()) {
      }
      const QByteArray poco(4096, 'r');
      while (relleno.write(poco) == poco.size() && relleno.flush()) {
      }
    }
    leerDurante(p, salida, 600);
    const qint64 senal = QDateTime::currentMSecsSinceEpoch();
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    salida += p.readAllStandardOutput();
    const int hecha = ultimaHasta(salida, senal - 100);
    QVERIFY2(hecha > 0, salida.right(600).constData());
    QVERIFY(QFile::remove(datos + "/relleno"));  // space again
    Almacen a;
    QVERIFY(a.abrir(datos + "/com.vora.taller/almacen.sqlite3", limiteAlmacen(), nullptr));
    const int antes = QJsonDocument::fromJson(a.valores().at("taller_ordenes"))[0]["notas"].toString().mid(5).toInt();
    tomarPendientes(a);
    const int guardada =
        QJsonDocument::fromJson(a.valores().at("taller_ordenes"))[0]["notas"].toString().mid(5).toInt();
    std::printf("disco lleno: en el almacén %d, tras lo pendiente %d, hecha %d\n", antes, guardada, hecha);
    QVERIFY2(guardada >= hecha, qPrintable(QString("guardada %1, hecha %2").arg(guardada).arg(hecha)));
    QVERIFY(antes < hecha);                                                      // the disk really refused them
    QVERIFY(!QFileInfo::exists(rutaPendientes(a.ruta())));                       // taken in: gone
    QCOMPARE(QFileInfo(rutaReserva(a.ruta())).size(), qint64(2 * 1024 * 1024));  // and the room kept again
  }
  // A logout or a shutdown ends every process of the session at once, the page's
  // too: the host writes the last backup from its store alone, and it holds the last
  // change the store kept.
  void unCierreDeSesionDejaLaUltimaCopia() {
    QTemporaryDir d;
    auto e = entorno();
    e.insert("XDG_DATA_HOME", d.path() + "/data");
    QVERIFY(sembrar(d.path() + "/data"));
    QProcess p;
    p.setChildProcessModifier([] { ::setpgid(0, 0); });  // a session's group of its own
    QByteArray salida = empezarNotas(p, e);
    QVERIFY2(!salida.isEmpty(), "la fase no llegó a escribir");
    leerDurante(p, salida, 700);
    const QString copias = d.path() + "/data/com.vora.taller/copias";
    const QStringList antes = QDir(copias).entryList({"vora-taller-*.json"}, QDir::Files, QDir::Name);
    ::kill(-static_cast<pid_t>(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(15000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    Almacen a;
    QVERIFY(a.abrir(d.path() + "/data/com.vora.taller/almacen.sqlite3", limiteAlmacen(), nullptr));
    const QString notas = QJsonDocument::fromJson(a.valores().at("taller_ordenes"))[0]["notas"].toString();
    QVERIFY2(notas.startsWith("nota "), qPrintable(notas));
    const QStringList hechas = QDir(copias).entryList({"vora-taller-*.json"}, QDir::Files, QDir::Name);
    QVERIFY2(hechas.size() > antes.size() || (!hechas.isEmpty() && hechas.last() != antes.value(antes.size() - 1)),
             qPrintable(hechas.join(' ')));
    // Named as the page names its backups, so the restore list and the pruning know it.
    QVERIFY2(QRegularExpression(R"(^vora-taller-\d{8}-\d{6}\.json$)").match(hechas.last()).hasMatch(),
             qPrintable(hechas.last()));
    QFile ultima(copias + "/" + hechas.last());
    QVERIFY(ultima.open(QIODevice::ReadOnly));
    const QByteArray texto = ultima.readAll();
    QVERIFY2(texto.startsWith(R"({"app":"taller","ver":1,"ts":)"), texto.left(60).constData());
    // The store's text inside the backup's (quoted again): "nota 57" ends at its quote.
    QVERIFY2(texto.contains(notas.toUtf8() + "\\\""), "la última copia tiene lo último que guardó el almacén");
  }
  void unSegundoArranqueDejaElAlmacenAlPrimero() {
    QTemporaryDir d;
    auto e = entorno();
    e.insert("XDG_DATA_HOME", d.path() + "/data");
    QVERIFY(sembrar(d.path() + "/data"));
    const QString almacen = d.path() + "/data/com.vora.taller/almacen.sqlite3";
    auto arrancar = [&](QProcess& p) {
      p.setProcessEnvironment(e);
      p.start(VORA_PROGRAMA, {});
      QVERIFY(p.waitForStarted());
    };
    QProcess primero;
    arrancar(primero);
    // Up once its store holds what the page wrote at start.
    QElapsedTimer reloj;
    reloj.start();
    while (!QFileInfo::exists(d.path() + "/data/com.vora.taller/vora.lock") && reloj.elapsed() < 20000)
      QTest::qWait(50);
    QTest::qWait(3000);
    const QDateTime antes = QFileInfo(almacen).lastModified();
    QProcess segundo;
    arrancar(segundo);
    QVERIFY2(segundo.waitForFinished(10000), "el segundo arranque termina solo");
    QCOMPARE(segundo.exitCode(), 0);
    QCOMPARE(primero.state(), QProcess::Running);
    QCOMPARE(QFileInfo(almacen).lastModified(), antes);
    // A lock left by a killed run does not block the next start.
    ::kill(static_cast<pid_t>(primero.processId()), SIGKILL);
    primero.waitForFinished();
    QProcess tercero;
    arrancar(tercero);
    QVERIFY2(!tercero.waitForFinished(4000), "arranca y sigue abierto");
    ::kill(static_cast<pid_t>(tercero.processId()), SIGTERM);
    QVERIFY(tercero.waitForFinished(15000));
    QCOMPARE(tercero.exitStatus(), QProcess::NormalExit);
  }
  // Started from the icon, a data folder that cannot be made is said in a box that
  // waits for the owner, not only in the error output.
  void unAlmacenQueNoSeAbreLoDiceYEspera() {
    QTemporaryDir d;
    QFile estorbo(d.path() + "/data");
    QVERIFY(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    // The lock beside the store is the first thing that cannot be made there.
    arrancaConFalloYEspera(d.path() + "/data", "Una parte de la ruta no es una carpeta");
  }
  // A lock that cannot be taken (a folder in its place) says so and leaves the store
  // alone: another copy may be using it, and two would overwrite each other.
  void unCandadoQueNoSeTomaNoAbreElAlmacen() {
    QTemporaryDir d;
    QVERIFY(sembrar(d.path() + "/data"));
    const QString almacen = d.path() + "/data/com.vora.taller/almacen.sqlite3";
    QVERIFY(QDir().mkpath(d.path() + "/data/com.vora.taller/vora.lock"));
    const QDateTime antes = QFileInfo(almacen).lastModified();
    const qint64 tamano = QFileInfo(almacen).size();
    arrancaConFalloYEspera(d.path() + "/data", "vora.lock");
    if (QTest::currentTestFailed()) return;
    QCOMPARE(QFileInfo(almacen).lastModified(), antes);
    QCOMPARE(QFileInfo(almacen).size(), tamano);
    QVERIFY(!QFileInfo::exists(almacen + "-wal"));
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
  return principal(argc, argv, [](int c, char** v) {
    ArranqueYCierreTest t;
    return QTest::qExec(&t, c, v);
  });
}

#include "arranque_y_cierre_test.moc"
