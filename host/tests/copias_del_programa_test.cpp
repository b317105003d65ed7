// The backups and the encrypted folder copy, written and read by the real program.
// Each phase is its own process over the same data folder, so "the next run" is a
// real restart.

#include "con_datos.h"
#include "del_programa.h"

class CopiasDelProgramaTest : public QObject, ConDatos {
  Q_OBJECT

 private slots:
  void init() { vaciarCopias(); }
  void reglaDelNombre_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("guardado");
    QTest::newRow("normal") << "vora-taller-20261215-100000.json"
                            << "vora-taller-20261215-100000.json";
    QTest::newRow("sube de carpeta") << "../x"
                                     << "";
    QTest::newRow("oculto") << ".bashrc"
                            << "";
    QTest::newRow("blancos") << "   "
                             << "";
    QTest::newRow("acentos") << "ñáé"
                             << "";
    QTest::newRow("barra en medio") << "a/b"
                                    << "ab";
    QTest::newRow("acentos dentro") << "copia ñ 1.json"
                                    << "copia1.json";
    QTest::newRow("barra invertida") << "..\\x"
                                     << "";
    QTest::newRow("punto al final") << "copia."
                                    << "";
    for (const char* dispositivo : {"CON", "nul.json", "Com1.json", "lpt9", "AUX.tar.gz", "PRN"})
      QTest::newRow(dispositivo) << dispositivo << "";
    QTest::newRow("casi un dispositivo") << "CONSOLA.json"
                                         << "CONSOLA.json";
    QTest::newRow("COM0 no es uno") << "COM0.json"
                                    << "COM0.json";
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
    QCOMPARE(QDir(carpetaCopias()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
             guardado.isEmpty() ? 0 : 1);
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
  // What else may lie in the copies folder: a pipe named like a copy (a read would
  // block for ever), a file larger than any copy, halves left by killed writes.
  void losArchivosRarosNoBloqueanNiSeListan() {
    QDir().mkpath(carpetaCopias());
    const QString tuberia = "vora-taller-20261216-120000.json";
    QVERIFY(::mkfifo(QFile::encodeName(carpetaCopias() + "/" + tuberia).constData(), 0600) == 0);
    QFile enorme(carpetaCopias() + "/vora-taller-20261216-120001.json");
    QVERIFY(enorme.open(QIODevice::WriteOnly) && enorme.resize(kLecturaMaxima + 1));
    enorme.close();
    for (const char* n : {"vora-taller-20261216-120002.json.tmp-4242-0", "Notas.txt.tmp-1-0"}) {
      QFile f(carpetaCopias() + "/" + n);
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QElapsedTimer reloj;
    reloj.start();
    QVERIFY(!backupList().valor.toArray().contains(tuberia));
    const Respuesta leida = backupRead(tuberia);
    QVERIFY(!leida.ok);
    const Respuesta grande = backupRead("vora-taller-20261216-120001.json");
    QVERIFY(!grande.ok);
    QVERIFY2(grande.error.contains("MB"), qPrintable(grande.error));
    QVERIFY(reloj.elapsed() < 5000);
    // The next start clears our halves, and only ours.
    QCOMPARE(limpiarTemporales(carpetaCopias()), 1);
    QVERIFY(!QFileInfo::exists(carpetaCopias() + "/vora-taller-20261216-120002.json.tmp-4242-0"));
    QVERIFY(QFileInfo::exists(carpetaCopias() + "/Notas.txt.tmp-1-0"));
    for (const QString& n : QDir(carpetaCopias()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
      QFile::remove(carpetaCopias() + "/" + n);
  }
  // The settings hold the folder copy's salt and check value: the file and its
  // folder are its owner's alone, an existing loose file included.
  void losAjustesSonSoloDelDueno() {
    const QString archivo = ajustesDelPrograma()->fileName();
    QFile(archivo).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                  QFileDevice::ReadGroup);
    QFile::setPermissions(QFileInfo(archivo).absolutePath(), QFileDevice::Permissions(0x7755));
    {
      auto a = ajustesDelPrograma();
      a->setValue("prueba/valor", 1);
      a->sync();
    }
    QCOMPARE(QFileInfo(archivo).permissions() & 0x0077, QFileDevice::Permissions());
    QCOMPARE(QFileInfo(QFileInfo(archivo).absolutePath()).permissions() & 0x0077, QFileDevice::Permissions());
    ajustesDelPrograma()->remove("prueba");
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
      // Killed while it writes the copy again, once a first one is whole.
      QByteArray salida;
      QVERIFY2(esperarLinea(p, "escrita", salida), "el escritor no llegó a escribir");
      QTest::qWait(ronda * 60);
      p.kill();
      p.waitForFinished();
      if (!QFileInfo::exists(objetivo)) continue;
      QCOMPARE(QFileInfo(objetivo).size(), completo);
      ++completas;
    }
    QVERIFY2(completas > 0, "ninguna ronda llegó a escribir la copia: el ensayo no probó nada");
  }
  void laCarpetaCifradaSoloTocaNuestrasCopias() {
    QTemporaryDir carpeta;
    qputenv("VORA_CARPETA_ELEGIDA", carpeta.path().toUtf8());
    CarpetaCifrada c;
    QVERIFY(!c.escribir("vora-taller-20261215-100000.vora", "x").ok);  // no folder yet
    QVERIFY(c.elegir(nullptr).ok);
    QVERIFY(c.fijar("c2Fs", "verificador").ok);
    qunsetenv("VORA_CARPETA_ELEGIDA");
    QVERIFY(c.escribir("vora-taller-20261215-100000.vora", "cifrado").ok);
    // The run's key, kept in memory through the bridge: never in the settings.
    {
      Puente p;
      registrarCarpeta(p, c, nullptr);
      const QByteArray clave(32, 'k');
      QCOMPARE(p.invoke("folder_key_keep", R"({"clave":"corta"})"), QString(R"({"error":"clave invalida"})"));
      QCOMPARE(p.invoke("folder_key_keep", "{\"clave\":\"" + QString::fromLatin1(clave.toBase64()) + "\"}"),
               QString(R"({"ok":null})"));
      QCOMPARE(p.invoke("folder_key_get", "{}"), "{\"ok\":\"" + QString::fromLatin1(clave.toBase64()) + "\"}");
      QFile ajustes(ajustesDelPrograma()->fileName());
      QVERIFY(ajustes.open(QIODevice::ReadOnly));
      QVERIFY(!ajustes.readAll().contains(clave.toBase64()));
    }
    const QString copia = carpeta.path() + "/vora-taller-20261215-100000.vora";
    QCOMPARE(QFileInfo(copia).permissions() & 0x0077, QFileDevice::Permissions());
    for (const char* malo : {"../vora-taller-1.vora", "vora-taller-1.vora/../../x", "vora-taller-1.json", "Notas.txt",
                             "vora-taller-x.vora", "/var/vora-taller-1.vora", ""}) {
      QVERIFY2(!c.escribir(malo, "x").ok, malo);
      QVERIFY2(!c.borrar(malo).ok, malo);
      QVERIFY2(!nombreCifradoValido(malo), malo);  // nor read to restore it
    }
    QFile ajeno(carpeta.path() + "/Notas.txt");
    QVERIFY(ajeno.open(QIODevice::WriteOnly));
    ajeno.write("mío");
    ajeno.close();
    QCOMPARE(c.listar().valor.toArray(), QJsonArray{"vora-taller-20261215-100000.vora"});
    {
      QFile escrita(copia);
      QVERIFY(escrita.open(QIODevice::ReadOnly));
      QCOMPARE(escrita.readAll(), QByteArray("cifrado"));
    }
    QCOMPARE(QDir(carpeta.path()).entryList(QDir::Files).size(), 2);  // nothing else appeared
    const QJsonObject e = c.estado().valor.toObject();
    QCOMPARE(e["carpeta"].toString(), QDir::toNativeSeparators(carpeta.path()));
    QCOMPARE(e["sal"].toString(), QString("c2Fs"));
    QVERIFY(e["disponible"].toBool());
    QVERIFY(e["ultima"].toDouble() > 0);
    // The stick is pulled out: reported, nothing made in its place, the ordinary backups go on.
    const QString ruta = carpeta.path();
    QVERIFY(carpeta.remove());
    QVERIFY(!c.estado().valor.toObject()["disponible"].toBool());
    QVERIFY(!c.escribir("vora-taller-20261215-100001.vora", "x").ok);
    QVERIFY(!QFileInfo::exists(ruta));
    QVERIFY(backupWrite("vora-taller-20261215-100001.json", "{}").ok);
    QVERIFY(c.olvidar().ok);
    QVERIFY(c.claveGuardada().isEmpty());  // the key goes with the folder
    QVERIFY(c.estado().valor.toObject()["carpeta"].isNull());
  }
  void laCopiaCifradaSeEscribeYSeRestauraEnLaVentana() {
    QTemporaryDir d, carpeta;
    auto e = entorno();
    e.insert("XDG_DATA_HOME", d.path() + "/data");
    e.insert("XDG_CONFIG_HOME", d.path() + "/config");
    e.insert("VORA_CARPETA_ELEGIDA", carpeta.path());
    QVERIFY(sembrar(d.path() + "/data", "2468"));
    const QString yo = QCoreApplication::applicationFilePath();
    const QString primera = correr(yo, {"--fase", "carpeta"}, nullptr, &e);
    QVERIFY2(primera.contains("carpeta=si"), qPrintable(primera));
    QVERIFY2(primera.contains("tema=light"), qPrintable(primera));
    // The page's copy, and the host's at close (one name when both fell in one second).
    const QStringList copias = QDir(carpeta.path()).entryList({"vora-taller-*.vora"}, QDir::Files, QDir::Name);
    QVERIFY2(copias.size() == 1 || copias.size() == 2, qPrintable(copias.join(' ')));
    QFile f(carpeta.path() + "/" + copias.last());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray cifrada = f.readAll();
    QVERIFY2(cifrada.contains("\"formato\":\"vora-copia-cifrada\""), cifrada.left(200).constData());
    for (const char* claro : {"Carla", "taller_ordenes", "Pantalla rota", "frase del taller"})
      QVERIFY2(!cifrada.contains(claro), claro);
    // Opened with the passphrase alone, as anyone restoring it would: it holds the
    // change made just before closing.
    {
      const QJsonObject sobre = QJsonDocument::fromJson(cifrada).object();
      const QByteArray sal = QByteArray::fromBase64(sobre["kdf"]["sal"].toString().toLatin1());
      const QByteArray frase = QString("frase del taller 🔑").toUtf8();
      QByteArray clave(32, '\0');
      QVERIFY(PKCS5_PBKDF2_HMAC(frase.constData(), static_cast<int>(frase.size()),
                                reinterpret_cast<const unsigned char*>(sal.constData()), static_cast<int>(sal.size()),
                                sobre["kdf"]["iteraciones"].toInt(), EVP_sha256(), 32,
                                reinterpret_cast<unsigned char*>(clave.data())) == 1);
      const auto comprimido = descifrarGcm(clave, QByteArray::fromBase64(sobre["cifrado"]["iv"].toString().toLatin1()),
                                           QByteArray::fromBase64(sobre["datos"].toString().toLatin1()));
      QVERIFY(comprimido);
      const auto claro = gunzip(*comprimido);
      QVERIFY(claro);
      QVERIFY2(claro->contains(R"("taller_theme":"\"light\"")"), claro->left(300).constData());
      QVERIFY(claro->contains("Carla Muestra"));
    }
    // A newer copy, damaged: one byte of its encrypted data changed. Named a second
    // after the whole one (a name from the future would be listed after the present).
    {
      QByteArray danada = cifrada;
      const qsizetype p = danada.indexOf("\"datos\":\"") + 30;
      danada[p] = danada[p] == 'A' ? 'B' : 'A';
      const QDateTime hecha = QDateTime::fromString(copias.last().mid(12, 15), "yyyyMMdd-HHmmss");
      QFile g(carpeta.path() + "/vora-taller-" + hecha.addSecs(1).toString("yyyyMMdd-HHmmss") + ".vora");
      QVERIFY(g.open(QIODevice::WriteOnly));
      g.write(danada);
    }
    // The orders go away; the whole copy brings them back.
    {
      Almacen a;
      QVERIFY(a.abrir(d.path() + "/data/com.vora.taller/almacen.sqlite3", limiteAlmacen(), nullptr));
      QCOMPARE(a.aplicar({QJsonObject{{"key", "taller_ordenes"}, {"op", "set"}, {"text", "[]"}}}),
               std::vector<bool>{true});
    }
    const QString segunda = correr(yo, {"--fase", "carpeta-restaurar"}, nullptr, &e);
    QVERIFY2(segunda.contains("mal=si"), qPrintable(segunda));
    QVERIFY2(segunda.contains("danada=si"), qPrintable(segunda));
    QVERIFY2(segunda.contains("reinicio=home"), qPrintable(segunda));
    Almacen a;
    QVERIFY(a.abrir(d.path() + "/data/com.vora.taller/almacen.sqlite3", limiteAlmacen(), nullptr));
    QVERIFY2(a.valores().at("taller_ordenes").contains("Carla Muestra"), "la orden volvió");
  }
  void laCopiaDelCierreTambienPoda() {
    QTemporaryDir d;
    auto e = entorno();
    e.insert("XDG_DATA_HOME", d.path() + "/data");
    QVERIFY(sembrar(d.path() + "/data"));
    const QString copias = d.path() + "/data/com.vora.taller/copias";
    QVERIFY(QDir().mkpath(copias));
    for (int i = 1; i <= 15; ++i) {
      QFile f(copias + QString("/vora-taller-202601%1-090000.json").arg(i, 2, 10, QChar('0')));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("{}");
    }
    const QString salida = correr(QCoreApplication::applicationFilePath(), {"--fase", "leer"}, nullptr, &e);
    QVERIFY2(salida.contains("cerrada=si"), qPrintable(salida));
    const QStringList quedan = QDir(copias).entryList({"vora-taller-*.json"}, QDir::Files, QDir::Name);
    QCOMPARE(quedan.size(), 15);
    QVERIFY2(!quedan.contains("vora-taller-20260101-090000.json"), qPrintable(quedan.join(' ')));
    QVERIFY2(!quedan.last().startsWith("vora-taller-202601"), qPrintable(quedan.last()));  // the close's own copy
  }
};

int main(int argc, char* argv[]) {
  return principal(argc, argv, [](int c, char** v) {
    CopiasDelProgramaTest t;
    return QTest::qExec(&t, c, v);
  });
}

#include "copias_del_programa_test.moc"
