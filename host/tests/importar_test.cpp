// The owner's own file brought back in the real window: chosen in the system's
// dialog, read by the page piece by piece, asked about, and written in by the host.

#include <QApplication>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "almacen.h"
#include "esquema.h"
#include "identidad.h"
#include "ventana.h"
#include "ventana_de_prueba.h"

using namespace vora::host;
using namespace vora::host::prueba;

namespace {

// Answers the program's own boxes as the owner would: the file dialog gets the file
// named in VORA_IMPORTAR, and the question is printed and accepted.
class Dueno : public QObject {
 public:
  Dueno() {
    connect(&reloj_, &QTimer::timeout, this, [] {
      QWidget* w = QApplication::activeModalWidget();
      if (auto* d = qobject_cast<QFileDialog*>(w)) {
        std::printf("dialogo=%s\n", qPrintable(d->windowTitle()));
        d->selectFile(qEnvironmentVariable("VORA_IMPORTAR"));
        static_cast<QDialog*>(d)->accept();  // as its "Abrir" does
      } else if (auto* caja = qobject_cast<QMessageBox*>(w)) {
        std::printf("pregunta=%s\n", qPrintable(caja->text()));
        std::fflush(stdout);
        for (QAbstractButton* b : caja->buttons())
          if (caja->buttonRole(b) == QMessageBox::AcceptRole) b->click();
      }
    });
    reloj_.start(50);
  }

 private:
  QTimer reloj_;
};

int fase(int argc, char* argv[]) {
  ProgramaEnVentana programa(argc, argv);
  Ventana& ventana = programa.ventana();
  auto* v = programa.vista();
  esperarJs(
      v,
      "document.getElementById('root')?.inert ? '' : (document.querySelector('[data-screen]')?.dataset.screen ?? '')");
  esperarJs(v, kAyudasJs);
  std::printf("admin=%s\n", qPrintable(esperarJs(v, "window.__admin() ? 'si' : ''")));
  ClicReal clic(v);
  Dueno dueno;
  // "Restaurar desde archivo" clicked with the mouse: the page opens the system's dialog.
  esperarJs(v, R"JS((() => {
    const b = [...document.querySelectorAll('button')].find((x) => x.textContent.trim() === 'Restaurar desde archivo');
    if (!b) return '';
    b.id = 'restaurar-archivo';
    b.scrollIntoView({ block: 'center' });
    window.__clicReal = '#restaurar-archivo';
    return 'si';
  })())JS");
  // Written in, the page starts over on "Inicio" (the helpers above are gone with it).
  std::printf(
      "reinicio=%s\n",
      qPrintable(esperarJs(v, "window.__paso ? '' : (document.querySelector('[data-screen]')?.dataset.screen ?? '')")));
  std::fflush(stdout);
  ventana.close();
  return 0;
}

}  // namespace

class ImportarTest : public QObject {
  Q_OBJECT

 private slots:
  // An export of another computer, over 4 million characters (so that it crosses in
  // several pieces, with characters of two and four bytes at their seams), replaces
  // the shop's data byte for byte once the owner says yes.
  void unArchivoDelDuenoSeRestauraEnLaVentana() {
    QTemporaryDir d;
    auto e = QProcessEnvironment::systemEnvironment();
    e.insert("XDG_DATA_HOME", d.path() + "/data");
    e.insert("XDG_CONFIG_HOME", d.path() + "/config");
    e.insert("LANG", "es_VE.UTF-8");
    e.insert("TZ", "America/Caracas");
    QVERIFY(sembrar(d.path() + "/data", "2468"));
    QString notas;
    while (notas.size() < 9000000) notas += QString::fromUtf8("ñandú 🔧 ");
    QJsonArray ordenes;
    for (int i = 1; i <= 2; ++i)
      ordenes.append(QJsonObject{{"id", i},
                                 {"nro", QString("T-00%1").arg(i + 40)},
                                 {"ts", 1765800000000.0},
                                 {"estado", "recibido"},
                                 {"cliente", QJsonObject{{"nombre", "Luis Otro"}, {"tel", ""}}},
                                 {"notas", i == 1 ? notas : QString()}});
    const QByteArray textoOrdenes = QJsonDocument(ordenes).toJson(QJsonDocument::Compact);
    const QJsonObject archivo{
        {"app", "VORA Dozezu"},
        {"fecha", "2026-12-16T15:00:00.000Z"},
        {"data", QJsonObject{{"taller_ordenes", QString::fromUtf8(textoOrdenes)}, {"taller_theme", "\"light\""}}}};
    const QString ruta = d.path() + "/VORA-taller-respaldo-2026-12-16.json";
    {
      QFile f(ruta);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(QJsonDocument(archivo).toJson(QJsonDocument::Indented));
    }
    e.insert("VORA_IMPORTAR", ruta);
    const QString salida = correrFase("importar", e);
    QVERIFY2(salida.contains(QString::fromUtf8("pregunta=¿Restaurar este archivo? Se reemplazarán 1 orden por las 2 "
                                               "del archivo del 16/12/2026, y la app se recarga.")),
             qPrintable(salida.left(3000)));
    QVERIFY2(salida.contains("reinicio=home"), qPrintable(salida.left(3000)));
    Almacen a;
    QVERIFY(a.abrir(d.path() + "/data/com.vora.taller/almacen.sqlite3", limiteAlmacen(), nullptr));
    QCOMPARE(a.valores().at("taller_ordenes"), textoOrdenes);
    QCOMPARE(a.valores().at("taller_theme"), QByteArray("\"light\""));
    QVERIFY(!QFile::exists(d.path() + "/data/com.vora.taller/almacen.sqlite3.importando"));
  }
};

int main(int argc, char* argv[]) {
  if (argc == 3 && QString(argv[1]) == "--fase") return fase(argc, argv);
  QCoreApplication app(argc, argv);
  ImportarTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "importar_test.moc"
