// What the restore list tells of a backup without the page reading it: the orders it
// holds, counted as the file streams past in pieces of any size.

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "copias.h"
#include "detalles.h"
#include "json_de_prueba.h"
#include "respaldo.h"

using namespace vora::host;
using vora::host::prueba::escaparJson;

namespace {

// A backup file as the program writes it, the order list inside as a JSON string.
QByteArray copiaCon(const QByteArray& ordenes) {
  QByteArray o = "{\"app\":\"taller\",\"ver\":1,\"ts\":1,\"data\":{\"taller_cierres\":\"[{\\\"x\\\":\\\"{[\\\"}]\",";
  o += "\"taller_ordenes\":";
  escaparJson(ordenes, o);
  o += ",\"taller_theme\":\"\\\"dark\\\"\"}}";
  return o;
}

std::optional<int> contarEnTrozos(const QByteArray& texto, qsizetype trozo) {
  ContadorDeOrdenes c;
  for (qsizetype i = 0; i < texto.size(); i += trozo)
    c.leer(QByteArrayView(texto).sliced(i, std::min(trozo, texto.size() - i)));
  return c.total();
}

}  // namespace

class DetallesTest : public QObject {
  Q_OBJECT

 private slots:
  void lasOrdenesSeCuentanAlPasar_data() {
    QTest::addColumn<QByteArray>("ordenes");
    QTest::addColumn<int>("cuenta");
    QTest::newRow("vacía") << QByteArray("[]") << 0;
    QTest::newRow("una") << QByteArray("[{\"id\":1,\"nro\":\"T-0001\"}]") << 1;
    // Braces, brackets, quotes and escapes inside the texts of an order count for nothing.
    QTest::newRow("textos traviesos")
        << QByteArray(
               "[{\"id\":1,\"notas\":\"{[\\\"}]\\\\\",\"mo\":[{\"desc\":\"a{b}\"}],\"fotos\":[\"data:image/"
               "png;base64,AAAA\"]},"
               "{\"id\":2,\"cliente\":{\"nombre\":\"Ñandú \\u00e9 \\\"el {grande}\\\"\"},\"rep\":[]},{\"id\":3}]")
        << 3;
  }
  void lasOrdenesSeCuentanAlPasar() {
    QFETCH(QByteArray, ordenes);
    QFETCH(int, cuenta);
    const QByteArray texto = copiaCon(ordenes);
    // Every piece size, the key and the escapes split at every place.
    for (qsizetype trozo = 1; trozo <= texto.size(); ++trozo)
      QCOMPARE(contarEnTrozos(texto, trozo), std::optional<int>(cuenta));
  }

  void unArchivoSinOrdenesOCortadoNoDaCuenta() {
    QCOMPARE(contarEnTrozos("{\"app\":\"taller\",\"data\":{\"taller_theme\":\"\\\"dark\\\"\"}}", 7), std::nullopt);
    const QByteArray entero = copiaCon("[{\"id\":1},{\"id\":2}]");
    QCOMPARE(contarEnTrozos(entero.left(entero.indexOf("taller_theme") - 5), 5), std::nullopt);
    QTemporaryDir d;
    QFile f(d.path() + "/vora-taller-20261216-100000.json");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(entero);
    f.close();
    QCOMPARE(ordenesEnArchivo(f.fileName()), std::optional<int>(2));
    QCOMPARE(ordenesEnArchivo(d.path() + "/no-existe.json"), std::nullopt);
  }

#ifndef _WIN32
  // A pipe named like a folder copy is passed over at once, never opened.
  void unaTuberiaConNombreDeCopiaNoSeAbre() {
    QTemporaryDir d;
    const QString tuberia = d.path() + "/vora-taller-20261216-100000.vora";
    QCOMPARE(::mkfifo(tuberia.toLocal8Bit().constData(), 0600), 0);
    const QJsonObject o = detallesDeCarpeta(d.path(), {"vora-taller-20261216-100000.vora"}, "sal");
    QVERIFY(o.isEmpty());
  }
#endif

  // An export killed halfway left its temporary beside the file the owner chose: the
  // next start takes it away, and only it (another program's look-alike stays).
  void elTemporalDeUnaExportacionMuertaSeVa() {
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir d;
    const QString destino = d.path() + "/mi respaldo.json";
    auto crear = [](const QString& ruta) {
      QFile f(ruta);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("x");
    };
    crear(destino + ".tmp-4242-0");
    crear(destino + ".tmp-4242-1");
    crear(d.path() + "/otro.json.tmp-4242-0");
    crear(destino + ".tmp-viejo");
    crear(destino);
    escrituraEmpieza(destino);  // the write the kill cut short
    QCOMPARE(limpiarEscriturasSueltas(), 2);
    QVERIFY(!QFile::exists(destino + ".tmp-4242-0"));
    QVERIFY(QFile::exists(d.path() + "/otro.json.tmp-4242-0"));
    QVERIFY(QFile::exists(destino + ".tmp-viejo"));
    QVERIFY(QFile::exists(destino));
    QCOMPARE(limpiarEscriturasSueltas(), 0);  // said once: the record is gone
    // The next export to the same place clears what a kill left there too.
    crear(destino + ".tmp-77-3");
    QCOMPARE(limpiarEscriturasSueltas(destino), 1);
  }
};

QTEST_GUILESS_MAIN(DetallesTest)
#include "detalles_test.moc"
