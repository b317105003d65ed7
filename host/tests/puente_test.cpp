// The bridge's queue: arguments in pieces, answers in pieces, one command at a time
// in arrival order even when one of them works on the worker thread.

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QThread>

#include "almacen.h"
#include "copias.h"
#include "puente.h"
#include "respaldo.h"
#include "carpeta.h"
#include "restaurar.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace vora::host;

class PuenteTest : public QObject {
  Q_OBJECT

 private slots:
  // A backup's moment and name are checked before anything is written: a "ts" that
  // would break the file's JSON, or none, writes no file at all.
  void losArgumentosSeCompruebanAntesDeEscribir() {
    QStandardPaths::setTestModeEnabled(true);
    QDir(carpetaCopias()).removeRecursively();
    QTemporaryDir d;
    Almacen a;
    QVERIFY(a.abrir(d.path() + "/a.sqlite3", 1 << 20, nullptr));
    Puente p;
    registrarRespaldos(p, a, nullptr);
    const QString nombre = "vora-taller-20261216-093000.json";
    struct Caso {
      QJsonObject args;
      bool escrita;
    };
    const Caso casos[] = {
        {{{"name", nombre}, {"ts", "1,\"data\":{}},\"x\":{"}}, false},
        {{{"name", nombre}}, false},
        {{{"name", nombre}, {"ts", 1765000000000.0}}, false},  // a number, not its text
        {{{"name", nombre}, {"ts", "-5"}}, false},
        {{{"name", nombre}, {"ts", "1765000000000"}, {"key", 7}}, false},
        {{{"ts", "1765000000000"}}, false},
        {{{"name", nombre}, {"ts", "1765000000000"}}, true},
    };
    const QString ruta = carpetaCopias() + "/" + nombre;
    for (const auto& c : casos) {
      QFile::remove(ruta);
      const QString r = p.invoke("backup_make", QString::fromUtf8(QJsonDocument(c.args).toJson()));
      QCOMPARE(QFile::exists(ruta), c.escrita);
      if (!c.escrita) QCOMPARE(r, QString("{\"error\":\"argumentos invalidos\"}"));
    }
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(!QJsonDocument::fromJson(f.readAll()).isNull());
    const QJsonObject exportacion{{"name", "x.json"}, {"fecha", "2026\"}"}};
    QCOMPARE(p.invoke("export_save", QString::fromUtf8(QJsonDocument(exportacion).toJson())),
             QString("{\"error\":\"argumentos invalidos\"}"));
    QDir(carpetaCopias()).removeRecursively();
  }

  // backup_restore takes an automatic backup by its name, read by the host.
  void unaCopiaSeRestauraPorSuNombre() {
    QStandardPaths::setTestModeEnabled(true);
    QDir(carpetaCopias()).removeRecursively();
    QDir().mkpath(carpetaCopias());
    QTemporaryDir d;
    Almacen a;
    QVERIFY(a.abrir(d.path() + "/a.sqlite3", 1 << 20, nullptr));
    Puente p;
    CarpetaCifrada c;
    registrarRestaurar(p, a, c);
    QFile f(carpetaCopias() + "/vora-taller-20261216-093000.json");
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QJsonObject datos{{"taller_theme", "\"light\""}};
    f.write(QJsonDocument(QJsonObject{{"app", "taller"}, {"ver", 1}, {"ts", 1}, {"data", datos}}).toJson());
    f.close();
    QCOMPARE(p.invoke("backup_restore", "{\"name\":\"vora-taller-20261216-093000.json\"}"), QString("{\"ok\":true}"));
    QCOMPARE(a.valores().at("taller_theme"), QByteArray("\"light\""));
    QCOMPARE(p.invoke("backup_restore", "{\"name\":\"no-esta.json\"}"),
             QString("{\"error\":\"No se pudo leer la copia\"}"));
    QCOMPARE(p.invoke("backup_restore", "{\"name\":3}"), QString("{\"error\":\"argumentos invalidos\"}"));
    QDir(carpetaCopias()).removeRecursively();
  }

  // A request whose pieces came but never its close: its pieces go after a while,
  // with nothing else arriving; a request that does come still gets all of its own.
  void lasPiezasDeUnPedidoQueNoLlegaSeSueltan() {
    Puente p;
    p.vidaDePartes(300);
    p.registrar("eco", [](const QJsonObject& a) { return Respuesta::exito(a.value("t")); });
    QString respuesta;
    connect(&p, &Puente::respuesta, [&](const QString&, const QString& trozo, bool) { respuesta += trozo; });
    for (int i = 0; i < 8; ++i) p.parte("abandonado", QString(Puente::kPieza, 'x'));
    QCOMPARE(p.enPartes(), 8 * Puente::kPieza);
    QTRY_COMPARE_WITH_TIMEOUT(p.enPartes(), qint64(0), 5000);
    p.parte("bueno", "{\"t\":");
    p.pedir("bueno", "eco", "\"hola\"}");
    QTRY_COMPARE_WITH_TIMEOUT(respuesta, QString("{\"ok\":\"hola\"}"), 5000);
    QCOMPARE(p.enPartes(), qint64(0));
  }

  void enOrdenYEnPiezas() {
    Puente p;
    QThread* principal = QThread::currentThread();
    bool lentoEnOtroHilo = false;
    p.registrarLento("eco_lento", [&](const QJsonObject& a) -> Trabajo {
      return [&lentoEnOtroHilo, principal, t = a.value("t").toString()] {
        lentoEnOtroHilo = QThread::currentThread() != principal;
        QThread::msleep(300);
        return Respuesta::exito(t);
      };
    });
    p.registrar("rapido", [](const QJsonObject&) { return Respuesta::exito(1); });
    QStringList orden;
    QHash<QString, QString> textos;
    int piezasDelGrande = 0;
    connect(&p, &Puente::respuesta, [&](const QString& id, const QString& trozo, bool ultimo) {
      textos[id] += trozo;
      if (id == "1") {
        ++piezasDelGrande;
        // No piece ends between the two halves of a character.
        QVERIFY(!trozo.isEmpty() && !trozo.back().isHighSurrogate());
      }
      if (ultimo) orden << id;
    });
    // Three megabytes of emoji and accents, placed so a piece boundary falls inside one.
    QString grande = "x";
    while (grande.size() < 3 * Puente::kPieza) grande += QString::fromUtf8("🔧ñ");
    const QString args = QString::fromUtf8(QJsonDocument(QJsonObject{{"t", grande}}).toJson(QJsonDocument::Compact));
    QStringList piezas;
    for (qsizetype d = 0; d < args.size(); d += Puente::kPieza - 1) piezas << args.mid(d, Puente::kPieza - 1);
    for (qsizetype i = 0; i + 1 < piezas.size(); ++i) p.parte("1", piezas[i]);
    p.pedir("1", "eco_lento", piezas.last());
    p.pedir("2", "rapido", "{}");
    p.pedir("3", "no_existe", "{}");
    QTRY_COMPARE_WITH_TIMEOUT(orden.size(), 3, 20000);
    QCOMPARE(orden, (QStringList{"1", "2", "3"}));
    QVERIFY(lentoEnOtroHilo);
    QVERIFY(piezasDelGrande > 3);
    const QJsonObject r = QJsonDocument::fromJson(textos["1"].toUtf8()).object();
    QCOMPARE(r.value("ok").toString(), grande);
    QCOMPARE(textos["2"], QString(R"({"ok":1})"));
    QCOMPARE(textos["3"], QString(R"({"error":"orden desconocida: no_existe"})"));
  }
};

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  PuenteTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "puente_test.moc"
