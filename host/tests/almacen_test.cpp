// The store at its cap and with odd keys: what is kept, what is refused, and that
// a refused batch leaves the file exactly as it was.

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include "almacen.h"
#include "rescate.h"

using namespace vora::host;

namespace {

// The file changed from outside, as a damaged disk or a careless tool would.
void tocar(const QString& ruta, const QByteArray& sql) {
  sqlite3* db = nullptr;
  QVERIFY(sqlite3_open(ruta.toUtf8().constData(), &db) == SQLITE_OK);
  QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}
QByteArray consulta(const QString& ruta, const QByteArray& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(ruta.toUtf8().constData(), &db);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
  QByteArray r;
  while (sqlite3_step(s) == SQLITE_ROW)
    r += QByteArray(static_cast<const char*>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0)).toHex() + ";";
  sqlite3_finalize(s);
  sqlite3_close(db);
  return r;
}
// A list of orders of a few pieces, and a theme.
QString ordenes() {
  QString o = "[";
  for (int i = 0; i < 3000; ++i)
    o += QString("%1{\"id\":%2,\"notas\":\"%3\"}").arg(i ? "," : "").arg(i).arg(QString(40, 'n'));
  return o + "]";
}

QJsonObject poner(const QString& clave, const QString& texto) {
  return {{"key", clave}, {"op", "set"}, {"text", texto}};
}
// Typed into the orders list of `largo` bytes: `texto` at `donde`.
QJsonObject teclear(qsizetype largo, qsizetype donde, const QString& texto) {
  return {{"key", "taller_ordenes"}, {"op", "cambiar"}, {"largo", largo},
          {"desde", donde},          {"hasta", donde},  {"text", texto}};
}
// A store holding `lista` and a theme, the list let go to the file as after a start.
void conListaSoltada(Almacen& a, const QString& ruta, const QString& lista) {
  QVERIFY(a.abrir(ruta, 1LL << 40, nullptr));
  QVERIFY(a.aplicar({poner("taller_ordenes", lista), poner("taller_tema", "\"dark\"")})[0]);
  a.soltarTextos(1000);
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

  // A long text the store has let go (the page holds its dump) is still all there
  // for what reads it whole: the dump, a backup, a change refused at the cap and the
  // batch that brings it back later, a key set anew or removed.
  void unTextoSoloEnElArchivoSigueEntero() {
    QTemporaryDir d;
    const QString ruta = d.path() + "/a.sqlite3";
    const QString lista = ordenes();
    Almacen a;
    conListaSoltada(a, ruta, lista);
    {
      Almacen enMemoria;  // the same file, its texts held in memory
      QVERIFY(enMemoria.abrir(ruta, 1LL << 40, nullptr));
      QCOMPARE(a.volcado(), enMemoria.volcado());
    }
    QCOMPARE(a.instantanea().at("taller_ordenes"), lista.toUtf8());
    QCOMPARE(a.claves(), (std::vector<QString>{"taller_ordenes", "taller_tema"}));
    // A backup's moment read later, after batches rewrote every piece it names: the
    // texts as they stood when it was taken.
    const auto momento = a.momento();
    QVERIFY(a.aplicar({poner("taller_ordenes", QString(lista.size(), 'z')), poner("taller_tema", "\"light\"")})[0]);
    a.soltarTextos(1000);
    QCOMPARE(momento->textos(), (std::optional<std::map<QString, QByteArray>>(
                                    {{"taller_ordenes", lista.toUtf8()}, {"taller_tema", "\"dark\""}})));
    QVERIFY(a.aplicar({poner("taller_ordenes", lista), poner("taller_tema", "\"dark\"")})[0]);
    // At the cap: the keystroke is refused, kept for the backups, and offered again.
    Almacen b;
    QVERIFY(b.abrir(ruta, lista.size() + 40, nullptr));
    b.soltarTextos(1000);
    const qsizetype donde = lista.indexOf("nnn") + 1;
    QCOMPARE(b.aplicar({teclear(lista.size(), donde, QString(50, 'X'))}), std::vector<bool>{false});
    const QByteArray esperado = (lista.left(donde) + QString(50, 'X') + lista.mid(donde)).toUtf8();
    QCOMPARE(b.instantanea().at("taller_ordenes"), esperado);
    QCOMPARE(b.texto("taller_ordenes"), std::optional<QByteArray>(lista.toUtf8()));
    const QJsonArray pendientes = b.pendientes();
    QCOMPARE(pendientes.size(), 1);
    QCOMPARE(pendientes[0].toObject().value("text").toString(), QString(50, 'X'));
    // A key set anew whole, then removed.
    QCOMPARE(b.aplicar({poner("taller_ordenes", "[]")}), std::vector<bool>{true});
    QCOMPARE(b.texto("taller_ordenes"), std::optional<QByteArray>("[]"));
    QCOMPARE(b.aplicar({QJsonObject{{"key", "taller_ordenes"}, {"op", "del"}}}), std::vector<bool>{true});
    QVERIFY(!b.texto("taller_ordenes"));
    Almacen c;
    QVERIFY(c.abrir(ruta, 1LL << 40, nullptr));
    QCOMPARE(c.valores(), (std::map<QString, QByteArray>{{"taller_tema", "\"dark\""}}));
  }

  // A long text let go whose piece the file lost meanwhile (a damaged disk) is never
  // taken for the stored one: no dump, no backup, no load and no change built on part
  // of it; a change that needs none of the lost piece is still kept.
  void unTrozoQueFaltaNuncaDaUnTextoCortado() {
    QTemporaryDir d;
    const QString ruta = d.path() + "/a.sqlite3";
    const QString lista = ordenes();
    Almacen a;
    conListaSoltada(a, ruta, lista);
    // The list's last piece goes.
    tocar(ruta, "DELETE FROM trozos WHERE id = (SELECT max(id) FROM trozos WHERE length(texto) > 100)");
    QVERIFY(a.volcado().isEmpty());
    QVERIFY(!a.textos());
    QVERIFY(!a.texto("taller_ordenes"));
    QVERIFY(a.instantanea().empty());
    QVERIFY(!a.momento()->textos());
    const qsizetype n = lista.size();
    const auto tecla = [&](qsizetype donde, qsizetype largo) { return teclear(largo, donde, "X"); };
    // At the end (in the lost piece): refused. At the start: kept.
    QCOMPARE(a.aplicar({tecla(n - 2, n)}), std::vector<bool>{false});
    QCOMPARE(a.aplicar({tecla(1, n)}), std::vector<bool>{true});
    // Two changes of the list in one batch need it whole: nothing of the batch is kept.
    QCOMPARE(a.aplicar({tecla(1, n + 1), tecla(1, n + 2), poner("taller_tema", "\"light\"")}),
             (std::vector<bool>{false, false, false}));
    QCOMPARE(a.texto("taller_tema"), std::optional<QByteArray>("\"dark\""));
  }

  // The next start's first screen lives with the batch that made it: kept when the
  // whole batch was, across a restart; dropped by a batch partly refused, by any
  // batch without one (an import, the close's last changes) and by keys set aside.
  void laPortadaVaConSuLoteYNadaMas() {
    QTemporaryDir d;
    const QString ruta = d.path() + "/a.sqlite3";
    const QByteArray portada = R"({"desde":0,"hasta":1})";
    {
      Almacen a;
      QVERIFY(a.abrir(ruta, 1000, nullptr));
      QVERIFY(!a.portada());
      QCOMPARE(a.aplicar({poner("taller_notas", "una")}, false, &portada), std::vector<bool>{true});
      QCOMPARE(a.portada(), std::optional<QByteArray>(portada));
    }
    Almacen b;
    QVERIFY(b.abrir(ruta, 1000, nullptr));
    QCOMPARE(b.portada(), std::optional<QByteArray>(portada));
    // One refused change: the screen may show what the store does not hold.
    QCOMPARE(b.aplicar({poner("taller_notas", "dos"), poner("taller_grande", QString(2000, 'g'))}, false, &portada),
             (std::vector<bool>{true, false}));
    QVERIFY(!b.portada());
    QCOMPARE(b.aplicar({poner("taller_notas", "tres")}, false, &portada), std::vector<bool>{true});
    QCOMPARE(b.aplicar({poner("taller_notas", "cuatro")}), std::vector<bool>{true});
    QVERIFY(!b.portada());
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

  // A key whose list points at another key's piece: the check finds it (its length no
  // longer adds up), the other key opens whole, and writing the damaged key anew
  // after the owner chose never deletes the piece the other one still lists.
  void unaClaveQueApuntaAOtroTrozoNoLoBorra() {
    QTemporaryDir d;
    const QString ruta = d.path() + "/a.sqlite3";
    const QString lista = ordenes();
    {
      Almacen a;
      QVERIFY(a.abrir(ruta, 1 << 26, nullptr));
      QCOMPARE(a.aplicar({poner("taller_ordenes", lista), poner("taller_theme", "\"dark\"")}),
               (std::vector<bool>{true, true}));
    }
    tocar(ruta,
          "UPDATE claves SET trozos = (SELECT substr(trozos, 1, 8) FROM claves WHERE clave = 'taller_ordenes') "
          "WHERE clave = 'taller_theme'");
    Almacen b;
    QVERIFY(b.abrir(ruta, 1 << 26, nullptr));
    QCOMPARE(b.danos().claves, QStringList{"taller_theme"});
    QCOMPARE(b.valores().at("taller_ordenes"), lista.toUtf8());
    QVERIFY(!b.valores().count("taller_theme"));
    QVERIFY(b.apartarDanadas());
    QCOMPARE(b.aplicar({poner("taller_theme", "\"light\"")}), std::vector<bool>{true});
    QCOMPARE(b.aplicar({poner("taller_theme", "\"dark\"")}), std::vector<bool>{true});
    Almacen c;
    QVERIFY(c.abrir(ruta, 1 << 26, nullptr));
    QVERIFY(!c.danos().hay());
    QCOMPARE(c.valores().at("taller_ordenes"), lista.toUtf8());
    QCOMPARE(c.valores().at("taller_theme"), QByteArray("\"dark\""));
  }

  // A list cut short (at a piece's edge or inside one), or a piece gone: that key is
  // neither shown (as an empty shop) nor written over; the rest opens; the file is
  // left as it is until the owner chooses, and set aside it keeps every piece.
  void unaListaCortadaOUnTrozoPerdidoNoSeMuestraNiSePisa_data() {
    QTest::addColumn<QByteArray>("dano");
    QTest::newRow("16 bytes") << QByteArray(
        "UPDATE claves SET trozos = substr(trozos, 1, 16) WHERE clave = 'taller_ordenes'");
    QTest::newRow("13 bytes") << QByteArray(
        "UPDATE claves SET trozos = substr(trozos, 1, 13) WHERE clave = 'taller_ordenes'");
    QTest::newRow("sin un trozo") << QByteArray(
        "DELETE FROM trozos WHERE id = (SELECT min(id) FROM trozos)");  // the orders' first
  }
  void unaListaCortadaOUnTrozoPerdidoNoSeMuestraNiSePisa() {
    QFETCH(QByteArray, dano);
    QTemporaryDir d;
    const QString ruta = d.path() + "/a.sqlite3";
    const QString lista = ordenes();
    {
      Almacen a;
      QVERIFY(a.abrir(ruta, 1 << 26, nullptr));
      QCOMPARE(a.aplicar({poner("taller_ordenes", lista)}), std::vector<bool>{true});
      QCOMPARE(a.aplicar({poner("taller_theme", "\"dark\"")}), std::vector<bool>{true});
    }
    tocar(ruta, dano);
    const QByteArray claves = consulta(ruta, "SELECT trozos FROM claves ORDER BY clave");
    const QByteArray trozos = consulta(ruta, "SELECT texto FROM trozos ORDER BY id");
    for (int vez = 0; vez < 2; ++vez) {  // opened twice without a choice: nothing changes
      Almacen b;
      QVERIFY(b.abrir(ruta, 1 << 26, nullptr));
      QCOMPARE(b.danos().claves, QStringList{"taller_ordenes"});
      QVERIFY(!b.valores().count("taller_ordenes"));
      QCOMPARE(b.valores().at("taller_theme"), QByteArray("\"dark\""));
      QVERIFY(!b.volcado().contains("taller_ordenes"));
    }
    QCOMPARE(consulta(ruta, "SELECT trozos FROM claves ORDER BY clave"), claves);
    QCOMPARE(consulta(ruta, "SELECT texto FROM trozos ORDER BY id"), trozos);
    Almacen c;
    QVERIFY(c.abrir(ruta, 1 << 26, nullptr));
    QVERIFY(c.apartarDanadas());
    QCOMPARE(c.aplicar({poner("taller_ordenes", "[]")}), std::vector<bool>{true});
    QVERIFY(consulta(ruta, "SELECT clave FROM apartadas") == QByteArray("taller_ordenes").toHex() + ";");
    // Every piece the damaged list named is still in the file.
    QVERIFY(consulta(ruta, "SELECT texto FROM trozos ORDER BY id").startsWith(trozos.left(trozos.size() - 1)));
    Almacen e;
    QVERIFY(e.abrir(ruta, 1 << 26, nullptr));
    QVERIFY(!e.danos().hay());
    QCOMPARE(e.valores().at("taller_ordenes"), QByteArray("[]"));
  }

  // The newest automatic backup that holds every damaged key is the one offered, and
  // the box says in one sentence what cannot be read and where it can come from.
  void laCopiaQueLoTieneSeOfrece() {
    QTemporaryDir d;
    auto escribir = [&](const QString& nombre, const QByteArray& texto) {
      QFile f(d.path() + "/" + nombre);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(texto);
    };
    escribir("vora-taller-20261216-093000.json", R"({"app":"taller","ver":1,"ts":1,"data":{"taller_ordenes":"[1]"}})");
    escribir("vora-taller-20261217-080000.json", R"({"app":"taller","ver":1,"ts":2,"data":{"taller_theme":"1"}})");
    escribir("vora-taller-20261217-090000.json", "{roto");
    const auto r = rescateDe(d.path(), {"taller_ordenes"});
    QVERIFY(r);
    QCOMPARE(r->nombre, QString("vora-taller-20261216-093000.json"));
    QCOMPARE(r->textos.at("taller_ordenes"), QByteArray("[1]"));
    QVERIFY(!rescateDe(d.path(), {"taller_ordenes", "taller_repuestos"}));
    Danos danos;
    danos.claves = {"taller_ordenes"};
    QCOMPARE(textoDeDanos(danos, r),
             QString("No se puede leer entera una parte de los datos del taller (las órdenes): queda guardada tal "
                     "como está en el disco, y lo demás abre normalmente.\n\nLa copia automática del 16/12/2026 "
                     "09:30 la tiene. ¿Recuperarla de ahí?"));
  }
};

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  AlmacenTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "almacen_test.moc"
