// A big shop's backups come back, never through the page: an automatic backup, the
// owner's own file handed over in pieces, and a folder copy opened with the
// passphrase typed, each past the 400 MB the page can hold; and what is refused.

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

class RestaurarTest : public QObject {
  Q_OBJECT

 private slots:
  // A big shop's backup (21,500 orders, each with its 20,000-character photo: past
  // the 400 MB the page can hold) is restored by the host from the file itself.
  void unaCopiaDeMasDe400MBSeRestaura() {
    QTemporaryDir d;
    const QString ruta = d.path() + "/vora-taller-20261216-093000.json";
    const QByteArray ordenes = copiaGrande(ruta);
    QVERIFY(QFileInfo(ruta).size() > 400LL * 1024 * 1024);
    Almacen a;
    QVERIFY(a.abrir(d.path() + "/a.sqlite3", limiteAlmacen(), nullptr));
    QVERIFY(a.aplicar({poner("taller_theme", "\"dark\"")})[0]);
    QElapsedTimer reloj;
    reloj.start();
    const Respuesta r = restaurarArchivo(a, ruta, limiteAlmacen());
    std::printf("restaurada una copia de %lld MB en %lld ms\n", QFileInfo(ruta).size() >> 20, reloj.elapsed());
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(a.valores().at("taller_cfg"), QByteArray("{\"rubro\":\"celulares\"}"));
    QCOMPARE(a.valores().at("taller_theme"), QByteArray("\"dark\""));  // kept: not in the backup
    QVERIFY(!a.valores().count("otra_cosa") && !a.valores().count("taller_numero"));
    const QByteArray guardado = a.valores().at("taller_ordenes");
    QCOMPARE(int(fotos::referencias(guardado).size()), 21500);
    QCOMPARE(fotos::expandido(guardado, [&](const QByteArray& h) { return a.foto(h); }), ordenes);
    // Not a backup: nothing written.
    QFile roto(d.path() + "/roto.json");
    QVERIFY(roto.open(QIODevice::WriteOnly));
    roto.write("{\"app\":\"taller\",\"data\":{\"taller_cfg\":\"{}\"");
    roto.close();
    QVERIFY(!restaurarArchivo(a, roto.fileName(), limiteAlmacen()).ok);
    QCOMPARE(a.valores().at("taller_cfg"), QByteArray("{\"rubro\":\"celulares\"}"));
  }
  // The same big shop's file comes back as the owner's import (handed over in pieces,
  // as the page reads it) and as a folder copy (encrypted, opened here with the
  // passphrase typed): never through the page.
  void unaCopiaDeMasDe400MBSeImportaYSeAbreDeLaCarpeta() {
    QTemporaryDir d;
    const QString ruta = d.path() + "/respaldo.json";
    const QByteArray ordenes = copiaGrande(ruta);
    const qint64 tamano = QFileInfo(ruta).size();
    QVERIFY(tamano > 400LL * 1024 * 1024);
    Almacen a;
    QVERIFY(a.abrir(d.path() + "/a.sqlite3", limiteAlmacen(), nullptr));
    QElapsedTimer reloj;
    reloj.start();
    {
      Importacion imp(d.path() + "/importando");
      QFile f(ruta);
      QVERIFY(f.open(QIODevice::ReadOnly));
      QStringDecoder utf8(QStringDecoder::Utf8);  // a character cut between two reads waits for the next
      for (int n = 0; !f.atEnd(); ++n) {
        const QString pieza = utf8(f.read(4 << 20));
        const Respuesta r = imp.pieza("abcdefgh12", n, pieza, tamano, limiteAlmacen());
        QVERIFY2(r.ok, qPrintable(r.error));
      }
      // A piece out of order, or of another import, starts nothing and writes nothing.
      QVERIFY(!imp.resumen("otraimport").ok);
      QCOMPARE(QFileInfo(d.path() + "/importando").permissions() & 0x0077, QFileDevice::Permissions());
      const Respuesta resumen = imp.resumen("abcdefgh12");
      QVERIFY2(resumen.ok, qPrintable(resumen.error));
      QCOMPARE(resumen.valor.toObject().value("ordenes").toInt(), 21500);
      QCOMPARE(resumen.valor.toObject().value("ms").toDouble(), 1765900000000.0);
      const Respuesta r = imp.aplicar(a, "abcdefgh12", limiteAlmacen());
      QVERIFY2(r.ok, qPrintable(r.error));
      QVERIFY(!QFile::exists(d.path() + "/importando"));  // the temporary file goes once written in
    }
    std::printf("importado un archivo de %lld MB en %lld ms\n", tamano >> 20, reloj.elapsed());
    QCOMPARE(fotos::expandido(a.valores().at("taller_ordenes"), [&](const QByteArray& h) { return a.foto(h); }),
             ordenes);

    // The folder copy of that file, as the program writes it at close.
    QVERIFY(a.aplicar({poner("taller_ordenes", "[]")})[0]);
    const QByteArray sal = QByteArray(16, 'S');
    const auto clave = claveDeFrase(QString::fromUtf8("caf\u00e9 del taller"), sal, 600000);
    QVERIFY(clave);
    std::optional<QByteArray> sobre;
    {
      QFile f(ruta);
      QVERIFY(f.open(QIODevice::ReadOnly));
      sobre = sobreCifrado(*clave, QString::fromLatin1(sal.toBase64()), f.readAll());
    }
    QVERIFY(sobre);
    std::string texto(sobre->constData(), static_cast<size_t>(sobre->size()));
    sobre.reset();
    QCOMPARE(abrirSobre(texto, "otra frase", limiteAlmacen()).estado, SobreAbierto::frase);
    reloj.restart();
    // Typed on another system, the same words in another normal form open it too.
    SobreAbierto abierto = abrirSobre(std::move(texto), QString::fromUtf8("cafe\u0301 del taller"), tamano);
    QCOMPARE(abierto.estado, SobreAbierto::abierta);
    QCOMPARE(abierto.texto.size(), tamano);
    const Respuesta r = restaurarTexto(a, abierto.texto.toStdString(), "No se pudo leer la copia");
    std::printf("abierta y restaurada una copia cifrada de %lld MB en %lld ms\n", tamano >> 20, reloj.elapsed());
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(int(fotos::referencias(a.valores().at("taller_ordenes")).size()), 21500);
  }
  // An import above the store's cap is refused before a byte is written, and one
  // that is no backup says so; neither leaves its file behind.
  void unaImportacionQueNoCabeONoEsRespaldo() {
    QTemporaryDir d;
    Importacion imp(d.path() + "/importando");
    const Respuesta grande = imp.pieza("abcdefgh12", 0, "{", 3LL << 30, 2LL << 30);
    QVERIFY(!grande.ok);
    QCOMPARE(grande.error,
             QString::fromUtf8("El archivo pesa 3072 MB, más de lo que el programa puede guardar (2048 MB)."));
    QVERIFY(!QFile::exists(d.path() + "/importando"));
    QVERIFY(imp.pieza("abcdefgh12", 0, "{\"data\":5}", 11, 2LL << 30).ok);
    QCOMPARE(imp.resumen("abcdefgh12").error, QString::fromUtf8("Ese archivo no parece un respaldo de VORA Dozezu."));
    // Pieces past what was said stop at the cap as they come.
    QVERIFY(imp.pieza("abcdefgh12", 0, QString(900, 'x'), 10, 1000).ok);
    QVERIFY(!imp.pieza("abcdefgh12", 1, QString(900, 'x'), 10, 1000).ok);
    QVERIFY(!QFile::exists(d.path() + "/importando"));
    QVERIFY(!imp.pieza("abcdefgh12", 2, "x", 10, 1000).ok);  // out of order: nothing started
  }
};

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  RestaurarTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "restaurar_test.moc"
