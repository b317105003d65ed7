// What the restore list tells of a backup without the page reading it: the orders it
// holds, counted as the file streams past in pieces of any size.

#include <QTemporaryDir>
#include <QTest>

#include "detalles.h"
#include "respaldo.h"

using namespace vora::host;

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
};

QTEST_GUILESS_MAIN(DetallesTest)
#include "detalles_test.moc"
