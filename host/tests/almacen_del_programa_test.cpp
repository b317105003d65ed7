// The store under the real program: across restarts, at its cap, and killed while it writes.
// Each phase is its own process over the same data folder, so "the next run" is a
// real restart.

#include "con_datos.h"
#include "del_programa.h"

class AlmacenDelProgramaTest : public QObject, ConDatos {
  Q_OBJECT

 private slots:
  void init() { vaciarCopias(); }
  void laPaginaCargaYElAlmacenSobreviveAlReinicio() {
    QVERIFY(datos_.isValid());
    const QString yo = QCoreApplication::applicationFilePath();
    // On a system in English (or none), the page still speaks Spanish of Venezuela.
    auto ingles = entorno();
    ingles.insert("LANG", "C.UTF-8");
    ingles.insert("LANGUAGE", "en");
    ingles.remove("LC_ALL");
    const QString primera = correr(yo, {"--fase", "escribir"}, nullptr, &ingles);
    QVERIFY2(primera.contains("idioma=es-VE es-VE"), qPrintable(primera));
    QVERIFY2(primera.contains("pantalla=bienvenida"), qPrintable(primera));
    QVERIFY2(primera.contains("titulo=VORA · Dozezu & Servicio Técnico"), qPrintable(primera));
    QVERIFY2(primera.contains(R"(respuesta={"error":"orden desconocida: no_existe"})"), qPrintable(primera));
    QVERIFY2(primera.contains("invoke=undefined"), qPrintable(primera));
    QVERIFY2(primera.contains("tema=light"), qPrintable(primera));
    const QString segunda = correr(yo, {"--fase", "leer"});
    QVERIFY2(segunda.contains("tema=light"), qPrintable(segunda));
    QVERIFY(QFileInfo::exists(datos_.path() + "/data/com.vora.taller/QtWebEngine/vora"));
    // The store is the host's file, private to the user.
    const QString archivo = datos_.path() + "/data/com.vora.taller/almacen.sqlite3";
    QVERIFY(QFileInfo::exists(archivo));
    QCOMPARE(QFileInfo(archivo).permissions() & 0x0077, QFileDevice::Permissions());
    // Each close left its last backup in the folder, holding the store of that moment.
    QVERIFY2(segunda.contains("cerrada=si"), qPrintable(segunda));
    QDir copias(datos_.path() + "/data/com.vora.taller/copias");
    const QStringList hechas = copias.entryList({"vora-taller-*.json"}, QDir::Files);
    QVERIFY2(!hechas.isEmpty(), qPrintable(copias.path()));
    QFile ultima(copias.filePath(hechas.last()));
    QVERIFY(ultima.open(QIODevice::ReadOnly));
    const QByteArray texto = ultima.readAll();
    QVERIFY2(texto.startsWith(R"({"app":"taller","ver":1,"ts":)"), texto.left(80).constData());
    QVERIFY(texto.contains("\"taller_theme\":\"\\\"light\\\"\""));
  }
  // A store of tens of megabytes reaches the page in pieces: what the page shows is
  // every byte stored, in its place (notes of 17 MB cross a piece's edge).
  void unAlmacenGrandeLlegaEnteroALaPagina() {
    QTemporaryDir d;
    auto e = entorno();
    e.insert("XDG_DATA_HOME", d.path() + "/data");
    QString notas;
    for (int i = 0; notas.size() < 14'000'000; ++i) notas += QString("línea %1 · ñandú 📱\n").arg(i);
    QVERIFY(sembrar(d.path() + "/data"));
    {
      Almacen a;
      QVERIFY(a.abrir(d.path() + "/data/com.vora.taller/almacen.sqlite3", limiteAlmacen(), nullptr));
      QJsonArray ordenes = QJsonDocument::fromJson(a.valores().at("taller_ordenes")).array();
      QJsonObject primera = ordenes[0].toObject();
      primera["notas"] = notas;
      ordenes[0] = primera;
      a.aplicar({QJsonObject{{"key", "taller_ordenes"},
                             {"op", "set"},
                             {"text", QString::fromUtf8(QJsonDocument(ordenes).toJson(QJsonDocument::Compact))}}});
      QVERIFY(a.valores().at("taller_ordenes").size() > 16 << 20);
    }
    quint32 h = 0x811c9dc5;
    for (const QChar c : notas) h = (h ^ c.unicode()) * 0x01000193u;
    const QString salida = correr(QCoreApplication::applicationFilePath(), {"--fase", "notas-grandes"}, nullptr, &e);
    QVERIFY2(salida.contains(QString("notas=%1 %2").arg(notas.size()).arg(h)), qPrintable(salida.right(400)));
    // What was typed into them is on the disk, and nothing else moved.
    QVERIFY2(salida.contains("tecleadas=si"), qPrintable(salida.right(400)));
    Almacen a;
    QVERIFY(a.abrir(d.path() + "/data/com.vora.taller/almacen.sqlite3", limiteAlmacen(), nullptr));
    const QJsonArray ordenes = QJsonDocument::fromJson(*a.texto("taller_ordenes")).array();
    QCOMPARE(ordenes[0].toObject().value("notas").toString(), "ho" + notas);
  }
  // A start after a run that changed something draws the first screen kept with the
  // last batch before core holds the store, then core's own in its place; a first
  // start, or one after the host wrote by itself, waits for core.
  void laPortadaSeDibujaAntesQueElNucleo() {
    QTemporaryDir d;
    auto e = entorno();
    e.insert("XDG_DATA_HOME", d.path() + "/data");
    QVERIFY(sembrar(d.path() + "/data"));
    const QString yo = QCoreApplication::applicationFilePath();
    const QString primera = correr(yo, {"--fase", "portada"}, nullptr, &e);
    QVERIFY2(primera.contains("orden=nucleo,pantalla"), qPrintable(primera));  // nothing kept yet
    // ... but that start leaves one, with no change of the owner's.
    QVERIFY2(primera.contains("guardada=si"), qPrintable(primera));
    QVERIFY2(correr(yo, {"--fase", "portada"}, nullptr, &e).contains("orden=pantalla,nucleo"), "");
    const QString tema = correr(yo, {"--fase", "tema"}, nullptr, &e);
    QVERIFY2(tema.contains("portada=si"), qPrintable(tema));
    const QString segunda = correr(yo, {"--fase", "portada"}, nullptr, &e);
    QVERIFY2(segunda.contains("orden=pantalla,nucleo"), qPrintable(segunda));
    QVERIFY2(segunda.contains("inerte=false"), qPrintable(segunda));
    // The theme the change left, drawn from the start (no flash of the other one).
    const qsizetype t = tema.indexOf("tema=");
    QVERIFY(t >= 0);
    QVERIFY2(segunda.contains(tema.mid(t, tema.indexOf('\n', t) - t)) && segunda.contains("inicio=home"),
             qPrintable(segunda));
    // The host writes by itself (a store the page never saw): no kept screen.
    {
      Almacen a;
      QVERIFY(a.abrir(d.path() + "/data/com.vora.taller/almacen.sqlite3", limiteAlmacen(), nullptr));
      QVERIFY(a.portada());
      a.aplicar({QJsonObject{{"key", "taller_notas_sueltas"}, {"op", "set"}, {"text", "\"x\""}}});
    }
    const QString tercera = correr(yo, {"--fase", "portada"}, nullptr, &e);
    QVERIFY2(tercera.contains("orden=nucleo,pantalla"), qPrintable(tercera));
    QVERIFY2(tercera.contains("guardada=si"), qPrintable(tercera));
  }
  void almacenConTopeRechazaYGuardaElViejo() {
    QTemporaryDir d;
    const QString ruta = d.path() + "/datos/almacen.sqlite3";
    {
      Almacen a;
      QVERIFY(a.abrir(ruta, 100, nullptr));
      const auto r = a.aplicar(QJsonArray{
          QJsonObject{{"key", "taller_a"}, {"op", "set"}, {"text", "\"primero\""}},
          QJsonObject{{"key", "taller_b"}, {"op", "set"}, {"text", QString(200, 'x')}},  // over the cap
          QJsonObject{{"key", "taller_c"}, {"op", "set"}, {"text", "3"}},
      });
      QCOMPARE(r, (std::vector<bool>{true, false, true}));
      // Growing a kept value past the cap is refused too; the old text stays.
      QCOMPARE(a.aplicar({QJsonObject{{"key", "taller_a"}, {"op", "set"}, {"text", QString(120, 'y')}}}),
               std::vector<bool>{false});
      QCOMPARE(a.valores().at("taller_a"), QByteArray("\"primero\""));
      // A stretch replaced where the page says it is, and one that does not fit what the host holds.
      QCOMPARE(
          a.aplicar({QJsonObject{
              {"key", "taller_a"}, {"op", "cambiar"}, {"desde", 1}, {"hasta", 8}, {"largo", 9}, {"text", "último"}}}),
          std::vector<bool>{true});
      QCOMPARE(a.aplicar({QJsonObject{
                   {"key", "taller_a"}, {"op", "cambiar"}, {"desde", 1}, {"hasta", 2}, {"largo", 50}, {"text", "x"}}}),
               std::vector<bool>{false});
      QCOMPARE(a.aplicar({QJsonObject{{"key", "taller_c"}, {"op", "del"}}}), std::vector<bool>{true});
    }
    Almacen b;
    QVERIFY(b.abrir(ruta, 100, nullptr));
    QCOMPARE(b.valores().size(), size_t(1));
    QCOMPARE(QString::fromUtf8(b.valores().at("taller_a")), QString("\"último\""));
    // The file and its folder are the user's alone.
    QCOMPARE(QFileInfo(ruta).permissions() & 0x0077, QFileDevice::Permissions());
    QCOMPARE(QFileInfo(d.path() + "/datos").permissions() & 0x0077, QFileDevice::Permissions());
  }
  void unValorDeVariosMegasVuelveByteAByte() {
    QTemporaryDir d;
    const QString ruta = d.path() + "/almacen.sqlite3";
    QString grande;
    for (int i = 0; grande.size() < 6000000; ++i)
      grande += QString("Orden %1: Ñandú reparó el 📱 — “pantalla” ✓\n").arg(i);
    {
      Almacen a;
      QVERIFY(a.abrir(ruta, limiteAlmacen(), nullptr));
      QCOMPARE(a.aplicar({QJsonObject{{"key", "taller_ordenes"}, {"op", "set"}, {"text", grande}}}),
               std::vector<bool>{true});
      QVERIFY(!a.migrado());
      QVERIFY(a.migrar(QJsonObject{{"taller_ordenes", "viejo"}, {"taller_cfg", "{}"}}));
    }
    Almacen b;
    QVERIFY(b.abrir(ruta, limiteAlmacen(), nullptr));
    QCOMPARE(b.valores().at("taller_ordenes"), grande.toUtf8());  // the migration never overwrites
    QCOMPARE(b.valores().at("taller_cfg"), QByteArray("{}"));
    QVERIFY(b.migrado());
    QCOMPARE(limiteAlmacen(), 2LL * 1024 * 1024 * 1024);
  }
  // The way trusted stores are tested: kill the writer at random moments, reopen,
  // and check that every value is whole and every reported commit is there.
  void matarAlEscritorNoRompeNiPierdeNada() {
    const int rondas =
        qEnvironmentVariableIntValue("VORA_RONDAS") > 0 ? qEnvironmentVariableIntValue("VORA_RONDAS") : 200;
    QTemporaryDir d;
    const QString ruta = d.path() + "/almacen.sqlite3";
    const QRegularExpression forma(R"(^v(\d+):(\d+):([a-z]*):fin(\d+)$)");
    int conEscrituras = 0;
    QElapsedTimer reloj;
    reloj.start();
    for (int ronda = 0; ronda < rondas && reloj.elapsed() < 240000; ++ronda) {
      QProcess p;
      p.start(QCoreApplication::applicationFilePath(), {"--fase", "almacen-sin-fin", ruta});
      QVERIFY(p.waitForStarted());
      // The random moment counts from when the writer has its store open.
      QByteArray salida;
      QVERIFY2(esperarLinea(p, "empezando", salida), "el escritor no llegó a abrir el almacén");
      QTest::qWait(20 + static_cast<int>(QRandomGenerator::global()->bounded(200)));
      ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
      p.waitForFinished();
      salida += p.readAllStandardOutput();
      // What the writer reported committed: the last number of each key.
      std::map<QString, int> confirmado;
      for (const QByteArray& linea : salida.split('\n')) {
        if (!linea.startsWith("hecho ")) continue;
        for (const QByteArray& par : linea.mid(6).split(' ')) {
          const auto kv = par.split('=');
          confirmado[QString::fromLatin1(kv[0])] = kv[1].toInt();
        }
      }
      if (!confirmado.empty()) ++conEscrituras;
      Almacen a;
      QString error;
      QVERIFY2(a.abrir(ruta, 1LL << 40, &error), qPrintable(error));
      for (const auto& [clave, texto] : a.valores()) {
        const auto m = forma.match(QString::fromLatin1(texto));
        QVERIFY2(m.hasMatch(), qPrintable(clave + ": " + QString::fromLatin1(texto.left(40))));
        QCOMPARE(m.captured(1), m.captured(4));
        QCOMPARE(m.captured(3).size(), m.captured(2).toInt());
        if (confirmado.count(clave)) QVERIFY2(m.captured(1).toInt() >= confirmado[clave], qPrintable(clave));
      }
      for (const auto& [clave, n] : confirmado) QVERIFY2(a.valores().count(clave), qPrintable(clave));
    }
    QVERIFY2(conEscrituras > rondas / 4, "pocas rondas llegaron a escribir: el ensayo no probó nada");
    std::printf("rondas de choque del almacén: %d (%d con escrituras confirmadas) en %lld ms\n", rondas, conEscrituras,
                static_cast<long long>(reloj.elapsed()));
  }
  // The same with the real window: notes typed through the page while the
  // program is killed. Every change made more than 1 s before the kill is on disk.
  void matarElProgramaMientrasSeEscribe() {
    const int rondas =
        qEnvironmentVariableIntValue("VORA_RONDAS_PAGINA") > 0 ? qEnvironmentVariableIntValue("VORA_RONDAS_PAGINA") : 3;
    QTemporaryDir d;
    auto e = entorno();
    e.insert("XDG_DATA_HOME", d.path() + "/data");
    const QString ruta = d.path() + "/data/com.vora.taller/almacen.sqlite3";
    QVERIFY(sembrar(d.path() + "/data"));
    qint64 peorRetraso = 0;
    for (int ronda = 0; ronda < rondas; ++ronda) {
      QProcess p;
      QByteArray salida = empezarNotas(p, e);
      QVERIFY2(!salida.isEmpty(), "la fase no llegó a escribir");
      leerDurante(p, salida, 2500 + static_cast<int>(QRandomGenerator::global()->bounded(2000)));
      const qint64 muerte = QDateTime::currentMSecsSinceEpoch();
      ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
      p.waitForFinished();
      salida += p.readAllStandardOutput();
      // The last change made at least a second before the kill.
      const int debido = ultimaHasta(salida, muerte - 1000);
      QVERIFY2(debido > 0, salida.right(600).constData());
      Almacen a;
      QString error;
      QVERIFY2(a.abrir(ruta, limiteAlmacen(), &error), qPrintable(error));
      const QJsonDocument ordenes = QJsonDocument::fromJson(a.valores().at("taller_ordenes"));
      QVERIFY(ordenes.isArray());
      const QString notas = ordenes[0]["notas"].toString();
      QVERIFY2(notas.startsWith("nota "), qPrintable(notas));
      const int guardada = notas.mid(5).toInt();
      QVERIFY2(guardada >= debido, qPrintable(QString("guardada %1, debida %2").arg(guardada).arg(debido)));
      // How far behind the disk was at the kill.
      for (const QByteArray& linea : salida.split('\n'))
        if (linea.startsWith("escritas="))
          for (const QJsonValue& par : QJsonDocument::fromJson(linea.mid(9)).array())
            if (par[0].toInt() == guardada + 1)
              peorRetraso = std::max(peorRetraso, muerte - static_cast<qint64>(par[1].toDouble()));
    }
    std::printf("rondas de choque con la ventana: %d; el cambio más viejo perdido tenía %lld ms\n", rondas,
                static_cast<long long>(peorRetraso));
  }
};

int main(int argc, char* argv[]) {
  return principal(argc, argv, [](int c, char** v) {
    AlmacenDelProgramaTest t;
    return QTest::qExec(&t, c, v);
  });
}

#include "almacen_del_programa_test.moc"
