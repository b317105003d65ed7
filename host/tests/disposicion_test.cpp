// How the store lies on the disk: values in pieces that a change rewrites only
// where it touches, images kept apart once each, the first layout taken over in
// one transaction, and backups that read exactly as the page's core wrote them.

#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QProcess>
#include <QStringDecoder>
#include <QTest>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "almacen.h"
#include "cifrado.h"
#include "restaurar.h"
#include "fotos.h"
#include "almacen_de_prueba.h"
#include "json_de_prueba.h"
#include "respaldo.h"
#include "trozos.h"

using namespace vora::host;
using namespace vora::host::prueba;

namespace {

QJsonObject cambiar(const QString& clave, qsizetype largo, qsizetype desde, qsizetype hasta, const QString& texto) {
  return {{"key", clave}, {"op", "cambiar"}, {"largo", largo}, {"desde", desde}, {"hasta", hasta}, {"text", texto}};
}

qint64 filas(const QString& ruta, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  const qint64 n = s && sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
  sqlite3_finalize(s);
  sqlite3_close(db);
  return n;
}

// A store file made the way the first version made it: one row per key (its bytes as given).
void almacenViejoDeBytes(const QString& ruta, const std::vector<std::pair<QByteArray, QByteArray>>& valores);
void almacenViejo(const QString& ruta, const std::vector<std::pair<QString, QByteArray>>& valores) {
  std::vector<std::pair<QByteArray, QByteArray>> bytes;
  for (const auto& [k, v] : valores) bytes.emplace_back(k.toUtf8(), v);
  almacenViejoDeBytes(ruta, bytes);
}
void almacenViejoDeBytes(const QString& ruta, const std::vector<std::pair<QByteArray, QByteArray>>& valores) {
  sqlite3* db = nullptr;
  QVERIFY(sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                          nullptr) == SQLITE_OK);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "CREATE TABLE valores (clave TEXT PRIMARY KEY, texto BLOB NOT NULL)", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "CREATE TABLE meta (clave TEXT PRIMARY KEY, valor TEXT NOT NULL)", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "INSERT INTO meta VALUES ('migrado', '1')", nullptr, nullptr, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO valores VALUES (?1, ?2)", -1, &s, nullptr);
  for (const auto& [c, v] : valores) {
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, c.constData(), static_cast<int>(c.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(s, 2, v.constData(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    QCOMPARE(sqlite3_step(s), SQLITE_DONE);
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
}

// The backup file's "data" member as the page's core writes it.
QByteArray copiaEsperada(const std::vector<std::pair<QString, QByteArray>>& datos) {
  QByteArray o = "{\"app\":\"taller\",\"ver\":1,\"ts\":1765900000000,\"data\":{";
  bool primera = true;
  for (const auto& [k, v] : datos) {
    if (!primera) o += ',';
    primera = false;
    escaparJson(k.toUtf8(), o);
    o += ':';
    escaparJson(v, o);
  }
  return o + "}}";
}

}  // namespace

class DisposicionTest : public QObject {
  Q_OBJECT

 private slots:
  // The plan of pieces: every old byte outside the change stays where it is, the
  // pieces cover the new text exactly, none passes the maximum.
  void losTrozosCubrenElTextoNuevo() {
    QRandomGenerator azar(7);
    for (int ronda = 0; ronda < 2000; ++ronda) {
      std::vector<qsizetype> largos;
      qsizetype viejo = 0;
      const int n = azar.bounded(0, 8);
      for (int i = 0; i < n; ++i) {
        largos.push_back(azar.bounded(1, static_cast<int>(trozos::kMaximo) + 1));
        viejo += largos.back();
      }
      const qsizetype prefijo = viejo ? azar.bounded(static_cast<int>(viejo) + 1) : 0;
      const qsizetype sufijo = azar.bounded(static_cast<int>(viejo - prefijo) + 1);
      const qsizetype nuevo = prefijo + sufijo + azar.bounded(0, 200000);
      const trozos::Plan p = trozos::planear(largos, prefijo, sufijo, nuevo);
      qsizetype antes = 0, despues = 0, nuevos = 0;
      for (size_t i = 0; i < p.primero; ++i) antes += largos[i];
      for (size_t i = p.fin; i < largos.size(); ++i) despues += largos[i];
      for (qsizetype l : p.nuevos) {
        QVERIFY(l > 0 && l <= trozos::kMaximo);
        nuevos += l;
      }
      QVERIFY(p.primero <= p.fin && p.fin <= largos.size());
      QCOMPARE(p.desde, antes);
      QCOMPARE(antes + nuevos + despues, nuevo);
      // The change lies inside what is rewritten.
      QVERIFY(antes <= prefijo);
      QVERIFY(despues <= sufijo);
    }
  }

  // A long value edited hundreds of times, as the page edits it: after each batch
  // and after reopening, the text is exactly the one expected, and a small change
  // rewrites one or two pieces, not the megabytes around them. The same whether the
  // store holds the text in memory or has let it go (it then reads the pieces a
  // change rewrites from the file).
  void unCambioReescribeSoloSusTrozos_data() {
    QTest::addColumn<bool>("soltar");
    QTest::newRow("en memoria") << false;
    QTest::newRow("solo en el archivo") << true;
  }
  void unCambioReescribeSoloSusTrozos() {
    QFETCH(bool, soltar);
    QTemporaryDir d;
    const QString ruta = d.path() + "/a.sqlite3";
    Almacen a;
    QVERIFY(a.abrir(ruta, 1LL << 40, nullptr));
    QString texto;
    for (int i = 0; i < 3000; ++i) texto += orden(i, {}) + ",";
    QVERIFY(a.aplicar({poner("taller_ordenes", texto)})[0]);
    if (soltar) a.soltarTextos(100);  // the small key stays in memory, the list goes
    const qint64 piezas = filas(ruta, "SELECT count(*) FROM trozos");
    QVERIFY(piezas >= 2);
    QRandomGenerator azar(11);
    for (int ronda = 0; ronda < 300; ++ronda) {
      const qsizetype desde = azar.bounded(static_cast<int>(texto.size()) + 1);
      const qsizetype hasta = std::min<qsizetype>(texto.size(), desde + azar.bounded(0, ronda % 50 == 0 ? 40000 : 30));
      const QString nuevo = QString(azar.bounded(0, ronda % 40 == 0 ? 90000 : 20), QChar('a' + ronda % 26));
      const qint64 maximo = filas(ruta, "SELECT max(id) FROM trozos");
      QJsonArray lote{cambiar("taller_ordenes", texto.toUtf8().size(), desde, hasta, nuevo)};
      texto = texto.left(desde) + nuevo + texto.mid(hasta);
      if (ronda % 7 == 3) {
        // Two changes of the key in one batch, the second over the first's text.
        lote.append(cambiar("taller_ordenes", texto.toUtf8().size(), 0, 1, "["));
        lote.append(poner("taller_otra", QString::number(ronda)));
        texto = "[" + texto.mid(1);
      }
      QCOMPARE(a.aplicar(lote), std::vector<bool>(static_cast<size_t>(lote.size()), true));
      QCOMPARE(a.texto("taller_ordenes"), std::optional<QByteArray>(texto.toUtf8()));
      if (nuevo.size() < 20 && hasta - desde < 30) QVERIFY(filas(ruta, "SELECT max(id) FROM trozos") - maximo <= 2);
    }
    // No piece is left behind, and their count stays near the text's size.
    const qint64 bytes = filas(ruta, "SELECT sum(length(texto)) FROM trozos");
    QCOMPARE(bytes, qint64(texto.toUtf8().size() + a.valores().at("taller_otra").size()));
    QVERIFY(filas(ruta, "SELECT count(*) FROM trozos") <= bytes / trozos::kMinimo + 2);
    Almacen b;
    QVERIFY(b.abrir(ruta, 1LL << 40, nullptr));
    QCOMPARE(b.valores().at("taller_ordenes"), texto.toUtf8());
  }

  // A store of the first layout opens with everything, its images taken apart; a
  // backup of it reads byte for byte as the old store's texts; reopening changes nothing.
  void elAlmacenViejoSePoneAlDia() {
    QTemporaryDir d;
    const QString ruta = d.path() + "/a.sqlite3";
    const QString foto = imagen(1);
    QString ordenes =
        "[" + orden(1, foto) + "," + orden(2, imagen(2)) + "," + orden(3, foto) + "," + orden(4, {}) + "]";
    const std::vector<std::pair<QString, QByteArray>> viejos = {
        {"taller_cfg", "{\"nombre\":\"Taller \\\"Mi Carro\\\"\"}"},
        {"taller_ordenes", ordenes.toUtf8()},
        {"taller_notas", QString("línea\ncon\tescapes y ñ").toUtf8()},
        {"vora_otra", "x"}};
    almacenViejo(ruta, viejos);
    Almacen a;
    QString error;
    QVERIFY2(a.abrir(ruta, 1LL << 40, &error), qPrintable(error));
    QVERIFY(a.migrado());
    QCOMPARE(filas(ruta, "SELECT count(*) FROM sqlite_master WHERE name = 'valores'"), qint64(0));
    // Two images, the repeated one kept once; the order's text refers to them.
    QCOMPARE(filas(ruta, "SELECT count(*) FROM fotos"), qint64(2));
    const QByteArray guardado = a.valores().at("taller_ordenes");
    QVERIFY(!guardado.contains("data:image"));
    QCOMPARE(int(fotos::referencias(guardado).size()), 3);
    QVERIFY(guardado.size() < 1000);
    QCOMPARE(a.valores().at("taller_notas"), viejos[2].second);
    // The backup holds the old texts exactly.
    const QString archivo = d.path() + "/copia.json";
    QVERIFY(escribirRespaldo(a, a.instantanea(), archivo, FormatoRespaldo::copia, "1765900000000").ok);
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), copiaEsperada({viejos[0], viejos[2], viejos[1]}));
    Almacen b;
    QVERIFY(b.abrir(ruta, 1LL << 40, nullptr));
    QCOMPARE(b.valores(), a.valores());
    QCOMPARE(filas(ruta, "SELECT count(*) FROM fotos"), qint64(2));
  }

  // Two old keys that differ only in bytes that are not UTF-8 stay two keys, each with
  // its value; the file is compacted after the upgrade (the old table's pages go).
  void dosClavesConBytesRarosSiguenSiendoDos() {
    QTemporaryDir d;
    const QString ruta = d.path() + "/a.sqlite3";
    const QByteArray grande(3 * 1024 * 1024, 'g');
    almacenViejoDeBytes(ruta, {{QByteArray("taller_\xff"
                                           "1"),
                                "\"uno\""},
                               {QByteArray("taller_\xfe"
                                           "1"),
                                "\"dos\""},
                               {QByteArray("taller_\xc3\xb1"), "\"eñe\""},
                               {"taller_grande", grande}});
    Almacen a;
    QString error;
    QVERIFY2(a.abrir(ruta, 1LL << 40, &error), qPrintable(error));
    QCOMPARE(a.valores().size(), size_t(4));
    QCOMPARE(a.valores().at(QString("taller_") + QChar::ReplacementCharacter + "ff1"), QByteArray("\"uno\""));
    QCOMPARE(a.valores().at(QString("taller_") + QChar::ReplacementCharacter + "fe1"), QByteArray("\"dos\""));
    QCOMPARE(a.valores().at(QString::fromUtf8("taller_ñ")), QByteArray("\"eñe\""));
    // About the size of its data, not of the old table and the new one together.
    QVERIFY2(QFileInfo(ruta).size() < grande.size() * 13 / 10, qPrintable(QString::number(QFileInfo(ruta).size())));
    QVERIFY(QFileInfo(ruta + "-wal").size() < 1024 * 1024);
  }

  // With less room on the disk than the upgrade needs, it is not started: the old
  // table stays whole, and the reason names the room it takes.
  void sinEspacioParaPonerseAlDiaNoEmpieza() {
#ifndef _WIN32
    if (::geteuid() != 0) QSKIP("hace falta montar un disco pequeño (root)");
    QTemporaryDir d;
    const QString disco = d.path() + "/disco";
    QDir().mkpath(disco);
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=12m", "tmpfs", disco}) != 0)
      QSKIP("no se pudo montar un disco pequeño");
    struct Desmontar {
      QString ruta;
      ~Desmontar() { QProcess::execute("umount", {"-l", ruta}); }
    } desmontar{disco};
    const QString ruta = disco + "/a.sqlite3";
    almacenViejo(ruta, {{ "taller_ordenes", QByteArray(4 * 1024 * 1024, 'o') }});
    QString error;
    {
      Almacen a;
      QVERIFY(!a.abrir(ruta, 1LL << 40, &error));
    }
    QVERIFY2(error.startsWith("para poner al día el almacén hacen falta 28 MB libres en el disco"), qPrintable(error));
    QCOMPARE(filas(ruta, "SELECT count(*) FROM valores"), qint64(1));
#else
    QSKIP("un disco pequeño se monta solo en Linux");
#endif
  }

  // Images that reach the store in a batch (an import) are taken apart; the page
  // still holds them in place, and its next change is measured on its own text.
  void lasFotosDeUnLoteSeSeparanYLaPaginaSigue() {
    QTemporaryDir d;
    const QString ruta = d.path() + "/a.sqlite3";
    Almacen a;
    QVERIFY(a.abrir(ruta, 1LL << 40, nullptr));
    QString texto = "[" + orden(1, imagen(3)) + "," + orden(2, imagen(3)) + "]";
    QVERIFY(a.aplicar({poner("taller_ordenes", texto)}, true)[0]);
    QVERIFY(!a.valores().at("taller_ordenes").contains("data:image"));
    QCOMPARE(filas(ruta, "SELECT count(*) FROM fotos"), qint64(1));
    const qsizetype donde = texto.indexOf("\"notas\":\"") + 9;
    QVERIFY(a.aplicar({cambiar("taller_ordenes", texto.toUtf8().size(), donde, donde, "hola")})[0]);
    texto.insert(donde, "hola");
    QCOMPARE(QString::fromUtf8(textoDeRespaldo(a, a.instantanea(), FormatoRespaldo::copia, "1")),
             QString::fromUtf8(copiaEsperada({{"taller_ordenes", texto.toUtf8()}}))
                 .replace("\"ts\":1765900000000", "\"ts\":1"));
    // Once the page reads the store again it holds the references.
    a.volcado();
    const QByteArray guardado = a.valores().at("taller_ordenes");
    const qsizetype otra = guardado.indexOf("\"notas\":\"") + 9;
    QVERIFY(a.aplicar({cambiar("taller_ordenes", guardado.size(), otra, otra, "x")})[0]);
    QVERIFY(a.valores().at("taller_ordenes").contains("\"notas\":\"xhola\""));
  }

  // A photo kept before its order; what is no image is refused; a photo whose row
  // is gone leaves its reference in the backup and breaks nothing.
  void fotosGuardadasYFotosQueFaltan() {
    QTemporaryDir d;
    const QString ruta = d.path() + "/a.sqlite3";
    QByteArray hash;
    {
      Almacen a;
      QVERIFY(a.abrir(ruta, 1LL << 40, nullptr));
      QVERIFY(!a.guardarFoto("data:text/html;base64,PGI+aG9sYTwvYj4="));
      QVERIFY(!a.guardarFoto("data:image/jpeg;base64,@@@@"));
      // Past the few megabytes any reduced photo has: refused.
      QVERIFY(!a.guardarFoto(imagen(7, 5 * 1024 * 1024).toUtf8()));
      const QString grande = imagen(5, 3 * 1024 * 1024);
      const auto ref = a.guardarFoto(grande.toUtf8());
      QVERIFY(ref && ref->startsWith(fotos::kPrefijoReferencia));
      QCOMPARE(*a.guardarFoto(grande.toUtf8()), *ref);
      hash = ref->mid(int(std::strlen(fotos::kPrefijoReferencia)));
      QCOMPARE(a.foto(hash)->size(), grande.toUtf8().size());
      QVERIFY(a.aplicar({poner("taller_ordenes", "[" + orden(1, QString::fromUtf8(*ref)) + "]")})[0]);
      // Kept once more and never referred to: gone at the next start.
      QVERIFY(a.guardarFoto(imagen(6).toUtf8()));
    }
    QCOMPARE(filas(ruta, "SELECT count(*) FROM fotos"), qint64(2));
    {
      Almacen a;
      QVERIFY(a.abrir(ruta, 1LL << 40, nullptr));
      QCOMPARE(filas(ruta, "SELECT count(*) FROM fotos"), qint64(1));
    }
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(ruta).constData(), &db);
    sqlite3_exec(db, "DELETE FROM fotos", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    Almacen a;
    QVERIFY(a.abrir(ruta, 1LL << 40, nullptr));
    QVERIFY(!a.foto(hash));
    const QByteArray copia = textoDeRespaldo(a, a.instantanea(), FormatoRespaldo::copia, "1");
    QVERIFY(copia.contains(fotos::kPrefijoReferencia + hash));
  }

  // The export's layout, as the page's core writes it.
  void laExportacionTieneSuFormato() {
    QTemporaryDir d;
    Almacen a;
    QVERIFY(a.abrir(d.path() + "/a.sqlite3", 1LL << 40, nullptr));
    QCOMPARE(
        textoDeRespaldo(a, a.instantanea(), FormatoRespaldo::exportacion, "2026-12-16T10:00:00.000Z"),
        QByteArray("{\n  \"app\": \"VORA Dozezu\",\n  \"fecha\": \"2026-12-16T10:00:00.000Z\",\n  \"data\": {}\n}"));
    QVERIFY(a.aplicar({poner("taller_b", "2"), poner("taller_a", "\"1\""), poner("otra", "x")})[0]);
    QCOMPARE(textoDeRespaldo(a, a.instantanea(), FormatoRespaldo::exportacion, "F"),
             QByteArray("{\n  \"app\": \"VORA Dozezu\",\n  \"fecha\": \"F\",\n  \"data\": {\n    \"taller_a\": "
                        "\"\\\"1\\\"\",\n    \"taller_b\": \"2\"\n  }\n}"));
  }

  void escapaComoLaPagina_data() {
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("plano") << QByteArray("hola ñ €") << QByteArray("\"hola ñ €\"");
    QTest::newRow("comillas y barra") << QByteArray("a\"b\\c/d") << QByteArray("\"a\\\"b\\\\c/d\"");
    QTest::newRow("control") << QByteArray("\b\f\n\r\t\x01\x1f", 7) << QByteArray("\"\\b\\f\\n\\r\\t\\u0001\\u001f\"");
    QTest::newRow("nul") << QByteArray("a\0b", 3) << QByteArray("\"a\\u0000b\"");
    QTest::newRow("emoji") << QByteArray("\xF0\x9F\x94\xA7") << QByteArray("\"\xF0\x9F\x94\xA7\"");
    QTest::newRow("hangul, no surrogate") << QByteArray("\xED\x9F\xBF") << QByteArray("\"\xED\x9F\xBF\"");
    QTest::newRow("surrogate suelto") << QByteArray("\xED\xA0\x80x") << QByteArray("\"\\ud800x\"");
    QTest::newRow("par en tres bytes") << QByteArray("\xED\xA0\xBD\xED\xB4\xA7") << QByteArray("\"\xF0\x9F\x94\xA7\"");
  }
  // Through the host's own backup: every stored text leaves escaped as the page escapes it.
  void escapaComoLaPagina() {
    QFETCH(QByteArray, texto);
    QFETCH(QByteArray, json);
    QTemporaryDir d;
    Almacen a;
    QVERIFY(a.abrir(d.path() + "/a.sqlite3", 1LL << 40, nullptr));
    std::map<QString, QByteArray> datos{{"taller_x", texto}};
    QCOMPARE(textoDeRespaldo(a, datos, FormatoRespaldo::copia, "1"),
             "{\"app\":\"taller\",\"ver\":1,\"ts\":1,\"data\":{\"taller_x\":" + json + "}}");
  }
};

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  DisposicionTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "disposicion_test.moc"
