// The store at its cap and with odd keys: what is kept, what is refused, and that
// a refused batch leaves the file exactly as it was.

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "almacen.h"

using namespace vora::host;

namespace {

QJsonObject poner(const QString& clave, const QString& texto) {
  return {{"key", clave}, {"op", "set"}, {"text", texto}};
}

}  // namespace

class AlmacenTest : public QObject {
  Q_OBJECT

 private slots:
  // Over the cap (it was lowered after the data grew), what makes the store
  // smaller is still taken; what makes it grow is not.
  void sobreElTopeLoQueAchicaSeGuarda() {
    QTemporaryDir d;
    Almacen a;
    QVERIFY(a.abrir(d.path() + "/a.sqlite3", 1000, nullptr));
    QCOMPARE(a.aplicar({poner("taller_notas", QString(41, 'n')), poner("taller_grande", QString(900, 'g'))}),
             (std::vector<bool>{true, true}));
    Almacen b;
    QVERIFY(b.abrir(d.path() + "/a.sqlite3", 500, nullptr));
    QVERIFY(b.ocupado() > 500);
    // A note cut from 41 to 5 characters.
    QCOMPARE(b.aplicar({poner("taller_notas", "corta")}), std::vector<bool>{true});
    // Growing is refused while over the cap.
    QCOMPARE(b.aplicar({poner("taller_notas", QString(60, 'n'))}), std::vector<bool>{false});
    QCOMPARE(b.valores().at("taller_notas"), QByteArray("corta"));
    // A batch that grows one key but frees more with another is taken whole,
    // whichever comes first.
    QCOMPARE(b.aplicar({poner("taller_notas", QString(80, 'n')), poner("taller_grande", QString(100, 'g'))}),
             (std::vector<bool>{true, true}));
    QCOMPARE(b.valores().at("taller_notas").size(), 80);
  }

  // An import is all or nothing: with the store near its cap, a file whose keys do
  // not all fit changes nothing at all, twenty times over.
  void unaImportacionQueNoCabeNoCambiaNada() {
    QTemporaryDir d;
    Almacen a;
    QVERIFY(a.abrir(d.path() + "/a.sqlite3", 4000, nullptr));
    QVERIFY(a.aplicar({poner("taller_ordenes", QString(1500, 'o')), poner("taller_cfg", "{}")})[0]);
    const auto antes = a.valores();
    for (int ronda = 0; ronda < 20; ++ronda) {
      QJsonArray importacion;
      // The first keys would fit on their own; the last one does not.
      importacion.append(poner("taller_cfg", QString("{\"ronda\":%1}").arg(ronda)));
      importacion.append(poner("taller_clientes", QString(800 + ronda, 'c')));
      importacion.append(poner("taller_ordenes", QString(3300 + ronda * 10, 'O')));
      QCOMPARE(a.aplicar(importacion, true), (std::vector<bool>{false, false, false}));
      QCOMPARE(a.valores(), antes);
    }
    Almacen b;
    QVERIFY(b.abrir(d.path() + "/a.sqlite3", 4000, nullptr));
    QCOMPARE(b.valores(), antes);
    // One that fits goes in whole.
    QCOMPARE(a.aplicar({poner("taller_cfg", "{\"r\":1}"), poner("taller_ordenes", QString(2000, 'O'))}, true),
             (std::vector<bool>{true, true}));
  }

  // Keys are counted bytes: one holding a NUL is its own key after a restart, and
  // never stands in for the key it begins with.
  void unaClaveConNulNoSeConfundeConOtra() {
    QTemporaryDir d;
    const QString rara = QString("taller_theme") + QChar(0) + "x";
    {
      Almacen a;
      QVERIFY(a.abrir(d.path() + "/a.sqlite3", 1 << 20, nullptr));
      QCOMPARE(a.aplicar({poner("taller_theme", "\"light\""), poner(rara, "\"dark\"")}),
               (std::vector<bool>{true, true}));
    }
    Almacen b;
    QVERIFY(b.abrir(d.path() + "/a.sqlite3", 1 << 20, nullptr));
    QCOMPARE(b.valores().size(), size_t(2));
    QCOMPARE(b.valores().at("taller_theme"), QByteArray("\"light\""));
    QCOMPARE(b.valores().at(rara), QByteArray("\"dark\""));
  }

  // Only raster photos, told by their bytes, are taken out of a stored text: an SVG
  // (which could run script once framed from the app's scheme) and a text that only
  // names a JPEG stay inside the text, and the scheme has nothing to serve for them.
  void soloLasFotosDeVerdadSeGuardanAparte() {
    QTemporaryDir d;
    Almacen a;
    QVERIFY(a.abrir(d.path() + "/a.sqlite3", 1 << 24, nullptr));
    const QByteArray svg =
        "<svg xmlns='http://www.w3.org/2000/svg'><script>alert(1)</script>" + QByteArray(300, ' ') + "</svg>";
    QByteArray jpeg("\xFF\xD8\xFF\xE0", 4);
    jpeg += QByteArray(300, 'j');
    const QString urlSvg = "data:image/svg+xml;base64," + svg.toBase64();
    const QString falsa = "data:image/jpeg;base64," + svg.toBase64();
    const QString buena = "data:image/png;base64," + jpeg.toBase64();  // a JPEG named PNG
    const QString texto = "[\"" + urlSvg + "\",\"" + falsa + "\",\"" + buena + "\"]";
    QCOMPARE(a.aplicar({poner("taller_ordenes", texto)}), std::vector<bool>{true});
    const QByteArray guardado = a.valores().at("taller_ordenes");
    QVERIFY(guardado.contains(urlSvg.toUtf8()));
    QVERIFY(guardado.contains(falsa.toUtf8()));
    QVERIFY(!guardado.contains(buena.toUtf8()));
    QCOMPARE(guardado.count("vora://app/fotos/"), 1);
    const QByteArray hash = guardado.mid(guardado.indexOf("vora://app/fotos/") + 17, 64);
    QCOMPARE(a.foto(hash), std::optional<QByteArray>(buena.toUtf8()));
    QVERIFY(!a.guardarFoto(urlSvg.toUtf8()));
    QVERIFY(!a.guardarFoto(falsa.toUtf8()));
    QVERIFY(!Almacen::esFoto("data:image/png;base64," + QByteArray("\x89PNG\r\n\x1A\n", 8).toBase64()));  // too small
  }
};

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  AlmacenTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "almacen_test.moc"
