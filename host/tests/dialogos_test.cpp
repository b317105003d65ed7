// The boxes and file dialogs as the owner meets them: in Spanish, showing record
// text as plain text, and a save that reports only what really happened. Each box
// is found while it is up, read, optionally photographed (VORA_CAPTURAS names a
// folder), and answered as a person would.

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <functional>

#include <sqlite3.h>

#include "almacen.h"
#include "arranque.h"
#include "almacen.h"
#include "copias.h"
#include "dialogos.h"
#include "rescate.h"
#include "exportar.h"
#include "pagina.h"

using namespace vora::host;

namespace {

// The list of pieces of the orders cut to its first 4 bytes, as a damaged disk would.
void cortarLista(const QString& ruta) {
  sqlite3* db = nullptr;
  QVERIFY(sqlite3_open(ruta.toUtf8().constData(), &db) == SQLITE_OK);
  QCOMPARE(sqlite3_exec(db, "UPDATE claves SET trozos = substr(trozos, 1, 4) WHERE clave = 'taller_ordenes'", nullptr,
                        nullptr, nullptr),
           SQLITE_OK);
  sqlite3_close(db);
}

// Waits (up to 20 s) for the modal window of type T, then hands it to `atender`.
// Polls from the event loop, which keeps turning inside the dialog's own exec().
template <typename T>
void alAparecer(std::function<void(T*)> atender) {
  auto* reloj = new QTimer;
  auto* intentos = new int(0);
  QObject::connect(reloj, &QTimer::timeout, [reloj, intentos, atender] {
    if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
      reloj->stop();
      reloj->deleteLater();
      delete intentos;
      // Once it has drawn, so that a photograph shows it.
      QTimer::singleShot(150, w, [w, atender] { atender(w); });
    } else if (++*intentos > 400) {
      reloj->stop();
      reloj->deleteLater();
      delete intentos;
    }
  });
  reloj->start(50);
}

void fotografiar(QWidget* w, const QString& nombre) {
  const QString carpeta = qEnvironmentVariable("VORA_CAPTURAS");
  if (!carpeta.isEmpty()) w->grab().save(carpeta + "/" + nombre + ".png");
}

QStringList textosDeBotones(QWidget* w) {
  QStringList t;
  for (auto* b : w->findChildren<QPushButton*>())
    if (b->isVisible()) t << b->text().remove('&');
  t.sort();
  return t;
}

QAbstractButton* botonConTexto(QWidget* w, const QString& texto) {
  for (auto* b : w->findChildren<QAbstractButton*>())
    if (b->text().remove('&') == texto) return b;
  return nullptr;
}

const char* kEnlace = "<a href=\"file:///etc/passwd\">pulse aquí</a> <img src=\"file:///etc/hostname\">";

}  // namespace

class DialogosTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY2(hablarEspanol(*qApp), "las traducciones de Qt al español están instaladas"); }

  // A part named with HTML, shown by the page's alert and question: the words as
  // typed, nothing to click, and the buttons in Spanish.
  void elTextoDeLaPaginaSeMuestraTalCual() {
    QWebEngineProfile perfil;
    QWebEngineView vista;
    auto* pagina = new Pagina(&perfil, &vista);
    vista.setPage(pagina);
    vista.resize(400, 300);
    vista.show();
    const QString texto = QString("No hay más stock de ") + kEnlace;
    QString visto, formato;
    QStringList botones;
    alAparecer<QMessageBox>([&](QMessageBox* m) {
      fotografiar(m, "aviso");
      visto = m->findChild<QLabel*>("qt_msgbox_label")->text();
      formato = m->findChild<QLabel*>("qt_msgbox_label")->textFormat() == Qt::PlainText ? "plano" : "rico";
      botones = textosDeBotones(m);
      botonConTexto(m, "Aceptar")->click();
    });
    bool cargada = false;
    QObject::connect(pagina, &QWebEnginePage::loadFinished, [&] { cargada = true; });
    pagina->setHtml("<p>taller</p>", QUrl("vora://app/"));
    QTRY_VERIFY_WITH_TIMEOUT(cargada, 20000);
    pagina->runJavaScript("alert(decodeURIComponent('" + QUrl::toPercentEncoding(texto) + "'))");
    QTRY_VERIFY_WITH_TIMEOUT(!visto.isEmpty(), 20000);
    QCOMPARE(visto, texto);
    QCOMPARE(formato, QString("plano"));
    QCOMPARE(botones, QStringList{"Aceptar"});
  }

  void unaPreguntaOfreceAceptarYCancelar_data() {
    QTest::addColumn<QString>("boton");
    QTest::addColumn<bool>("respuesta");
    QTest::newRow("aceptar") << "Aceptar" << true;
    QTest::newRow("cancelar") << "Cancelar" << false;
    QTest::newRow("escape") << "Escape" << false;
    QTest::newRow("enter: lo seguro") << "Enter" << false;
  }
  void unaPreguntaOfreceAceptarYCancelar() {
    QFETCH(QString, boton);
    QFETCH(bool, respuesta);
    QStringList botones;
    alAparecer<QMessageBox>([&](QMessageBox* m) {
      fotografiar(m, "pregunta");
      botones = textosDeBotones(m);
      if (boton == "Escape" || boton == "Enter")
        QTest::keyClick(m, boton == "Escape" ? Qt::Key_Escape : Qt::Key_Return);
      else
        botonConTexto(m, boton)->click();
    });
    QCOMPARE(preguntar(nullptr, "¿Borrar la orden T-0001?"), respuesta);
    QCOMPARE(botones, (QStringList{"Aceptar", "Cancelar"}));
  }

  // The export: the save dialog in Spanish with its filter; a cancel writes nothing
  // and says so; a chosen name gets the file, private to its owner.
  void guardarElRespaldo() {
    QTemporaryDir d;
    const QString nombre = "VORA-taller-respaldo-2026-12-15.json";
    QString titulo;
    QStringList filtros, botones;
    alAparecer<QFileDialog>([&](QFileDialog* f) {
      fotografiar(f, "guardar");
      titulo = f->windowTitle();
      filtros = f->nameFilters();
      botones = textosDeBotones(f);
      f->reject();
    });
    Respuesta r = guardarArchivo(nullptr, nombre, "{}");
    QVERIFY(r.ok);
    QCOMPARE(r.valor.toObject().value("guardado").toBool(true), false);
    QCOMPARE(titulo, QString("Guardar respaldo"));
    QCOMPARE(filtros, QStringList{"Respaldo de VORA (*.json)"});
    QVERIFY2(botones.contains("Guardar") && botones.contains("Cancelar"), qPrintable(botones.join(", ")));

    // The owner types a name without the extension: the file gets it.
    alAparecer<QFileDialog>([&](QFileDialog* f) {
      // As a person does: the folder, then the name typed over the proposed one, then Enter.
      f->setDirectory(d.path());
      auto* campo = f->findChild<QLineEdit*>("fileNameEdit");
      campo->selectAll();
      QTest::keyClicks(campo, "respaldo de hoy");
      QTest::keyClick(campo, Qt::Key_Return);
    });
    r = guardarArchivo(nullptr, nombre, "{\"app\":\"VORA Dozezu\",\"nota\":\"Ñandú 🔧\"}");
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.valor.toObject().value("guardado").toBool(false), true);
    QFile escrito(d.path() + "/respaldo de hoy.json");
    QVERIFY2(escrito.exists(), qPrintable(QDir(d.path()).entryList(QDir::Files).join(", ")));
    QVERIFY(escrito.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(escrito.readAll()), QString("{\"app\":\"VORA Dozezu\",\"nota\":\"Ñandú 🔧\"}"));
    QCOMPARE(escrito.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
  }

  // What Qt's Spanish leaves in English is said in Spanish too; the file dialog's
  // columns show a folder as "Carpeta", a backup as "Archivo JSON", and none is cut.
  void nadaEnInglesNiCortado() {
    QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), QString("Carpeta"));
    QCOMPARE(QCoreApplication::translate("QPrintPropertiesWidget", "Advanced"), QString("Avanzado"));
    QCOMPARE(QCoreApplication::translate("QPrintSettingsOutput", "Pages"), QString("Páginas"));
    QTemporaryDir d;
    QDir(d.path()).mkdir("copias");
    QFile f(d.path() + "/vora-taller-respaldo-2026-12-16.json");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(759, 'x'));
    f.close();
    QStringList tipos;
    bool cortada = true;
    alAparecer<QFileDialog>([&](QFileDialog* dlg) {
      dlg->setDirectory(d.path());
      auto* lista = dlg->findChild<QTreeView*>("treeView");
      QElapsedTimer reloj;
      reloj.start();
      while (lista && lista->model()->rowCount(lista->rootIndex()) < 2 && reloj.elapsed() < 10000) QTest::qWait(20);
      QTest::qWait(50);
      fotografiar(dlg, "columnas");
      if (lista) {
        for (int r = 0; r < lista->model()->rowCount(lista->rootIndex()); ++r)
          tipos << lista->model()->index(r, 2, lista->rootIndex()).data().toString();
        // Each column at least as wide as its widest cell needs.
        cortada = false;
        for (int c = 1; c < 4; ++c)
          cortada =
              cortada || lista->header()->sectionSize(c) < static_cast<QAbstractItemView*>(lista)->sizeHintForColumn(c);
      }
      dlg->reject();
    });
    elegirParaAbrir(nullptr, false, TipoArchivo::Respaldo);
    tipos.sort();
    QCOMPARE(tipos, (QStringList{"Archivo JSON", "Carpeta"}));
    QVERIFY2(!cortada, "una columna corta su texto");
  }

  // A dialog larger than the screen's free room opens fitted to it.
  void unDialogoGrandeCabeEnLaPantalla() {
    QDialog grande;
    grande.resize(4000, 3000);
    grande.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grande));
    const QRect libre = grande.screen()->availableGeometry();
    QVERIFY2(
        libre.contains(grande.geometry()),
        qPrintable(
            QString("%1x%2 en %3x%4").arg(grande.width()).arg(grande.height()).arg(libre.width()).arg(libre.height())));
  }

  // A write the system refuses gives its reason in Spanish, and no file.
  void unaEscrituraRechazadaDiceLaRazon() {
    QTemporaryDir d;
    QFile estorbo(d.path() + "/no-es-carpeta");
    QVERIFY(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    const Respuesta r = escribirArchivo(d.path() + "/no-es-carpeta/respaldo.json", "{}", true);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, QString("Una parte de la ruta no es una carpeta"));
  }

  // Choosing a backup to restore: the open dialog in Spanish, for our files.
  void elegirUnRespaldoParaAbrir() {
    QString titulo;
    QStringList filtros, botones;
    alAparecer<QFileDialog>([&](QFileDialog* f) {
      fotografiar(f, "abrir");
      titulo = f->windowTitle();
      filtros = f->nameFilters();
      botones = textosDeBotones(f);
      f->reject();
    });
    QCOMPARE(elegirParaAbrir(nullptr, false, TipoArchivo::Respaldo), QStringList());
    QCOMPARE(titulo, QString("Abrir respaldo"));
    QCOMPARE(filtros, QStringList{"Respaldo de VORA (*.json)"});
    QVERIFY2(botones.contains("Abrir") && botones.contains("Cancelar"), qPrintable(botones.join(", ")));
  }

  // The photo picker lists images only, speaks of "archivos" (never Spain's
  // "ficheros") and writes dates as they are written here.
  void elegirUnaFotoEnEspanolDeAqui() {
    QTemporaryDir d;
    for (const char* n : {"moto.jpg", "PANTALLA.PNG", "notas.txt"}) {
      QFile f(d.path() + "/" + n);
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QDateTime cuando(QDate(2026, 12, 16), QTime(10, 35));
    {
      QFile f(d.path() + "/moto.jpg");
      QVERIFY(f.open(QIODevice::ReadWrite));
      QVERIFY(f.setFileTime(cuando, QFileDevice::FileModificationTime));
    }
    QString titulo, fecha;
    QStringList filtros, textos, visibles;
    alAparecer<QFileDialog>([&](QFileDialog* f) {
      f->setDirectory(d.path());
      f->setViewMode(QFileDialog::Detail);
      titulo = f->windowTitle();
      filtros = f->nameFilters();
      for (auto* l : f->findChildren<QLabel*>()) textos << l->text();
      for (auto* b : f->findChildren<QAbstractButton*>()) textos << b->text() << b->toolTip();
      // The listing fills in from a worker thread: wait for the three rows.
      auto* vista = f->findChild<QAbstractItemView*>("treeView");
      QTRY_VERIFY_WITH_TIMEOUT(vista && vista->model()->rowCount(vista->rootIndex()) >= 2, 10000);
      for (int r = 0; r < vista->model()->rowCount(vista->rootIndex()); ++r) {
        const QModelIndex i = vista->model()->index(r, 0, vista->rootIndex());
        visibles << i.data().toString();
        if (i.data().toString() == "moto.jpg")
          fecha = vista->model()->index(r, 3, vista->rootIndex()).data().toString();
      }
      fotografiar(f, "foto");
      f->reject();
    });
    QCOMPARE(elegirParaAbrir(nullptr, false, tipoPorAceptados({"image/*"})), QStringList());
    QCOMPARE(titulo, QString("Elegir foto"));
    QCOMPARE(filtros.size(), 1);
    QVERIFY2(filtros.first().startsWith("Imágenes ("), qPrintable(filtros.first()));
    visibles.sort();
    QCOMPARE(visibles, (QStringList{"PANTALLA.PNG", "moto.jpg"}));  // not notas.txt
    QCOMPARE(fecha, QString("16/12/2026 10:35"));
    const QString todo = textos.join(" | ");
    QVERIFY2(!todo.contains("ichero"), qPrintable(todo));
    QVERIFY2(todo.contains("archivo", Qt::CaseInsensitive), qPrintable(todo));
  }

  // A data folder that cannot be made: the reason reaches a box, not only the
  // error output that someone starting from the icon never sees.
  void unFalloAlIniciarSeVeEnUnaCaja() {
    QTemporaryDir d;
    QFile estorbo(d.path() + "/datos");
    QVERIFY(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    Almacen a;
    QString error;
    QVERIFY(!a.abrir(d.path() + "/datos/com.vora.taller/almacen.sqlite3", 1 << 20, &error));
    QVERIFY2(error.endsWith(": Una parte de la ruta no es una carpeta"), qPrintable(error));
    QString visto;
    alAparecer<QMessageBox>([&](QMessageBox* m) {
      fotografiar(m, "fallo");
      visto = m->text();
      botonConTexto(m, "Aceptar")->click();
    });
    mostrarFallo("no se pudo abrir el almacén: " + error);
    QCOMPARE(visto, "error al iniciar VORA Dozezu: no se pudo abrir el almacén: " + error);
  }

  // A store whose orders cannot be read whole, at the start: one box names them and
  // offers the newest automatic backup that holds them. "Salir" (and Escape) writes
  // nothing; "Recuperar de la copia" sets the damaged list aside and takes the
  // orders from that backup, the rest as it was.
  void unAlmacenDanadoPreguntaYRecuperaDeLaCopia_data() {
    QTest::addColumn<QString>("boton");
    QTest::newRow("salir") << "Salir";
    QTest::newRow("escape") << "Escape";
    QTest::newRow("abrir sin eso") << "Abrir sin eso";
    QTest::newRow("recuperar") << "Recuperar de la copia";
  }
  void unAlmacenDanadoPreguntaYRecuperaDeLaCopia() {
    QFETCH(QString, boton);
    QTemporaryDir d;
    const QString ruta = d.path() + "/a.sqlite3";
    {
      Almacen a;
      QVERIFY(a.abrir(ruta, 1 << 26, nullptr));
      a.aplicar({QJsonObject{{"key", "taller_ordenes"}, {"op", "set"}, {"text", "[{\"id\":9}]"}},
                 QJsonObject{{"key", "taller_theme"}, {"op", "set"}, {"text", "\"light\""}}});
    }
    QDir().mkpath(carpetaCopias());
    QFile copia(carpetaCopias() + "/vora-taller-20261216-093000.json");
    QVERIFY(copia.open(QIODevice::WriteOnly));
    // (Built from objects: moc misreads escaped quotes inside raw strings.)
    const QJsonObject datos{{"taller_ordenes", "[{\"id\":7}]"}, {"taller_theme", "\"dark\""}};
    copia.write(QJsonDocument(QJsonObject{{"app", "taller"}, {"ver", 1}, {"ts", 1}, {"data", datos}}).toJson());
    copia.close();
    cortarLista(ruta);  // by something outside the program
    Almacen b;
    QVERIFY(b.abrir(ruta, 1 << 26, nullptr));
    QCOMPARE(b.danos().claves, QStringList{"taller_ordenes"});
    QString visto;
    QStringList botones;
    alAparecer<QMessageBox>([&](QMessageBox* m) {
      fotografiar(m, "danos");
      visto = m->text();
      botones = textosDeBotones(m);
      if (boton == "Escape")
        QTest::keyClick(m, Qt::Key_Escape);
      else
        botonConTexto(m, boton)->click();
    });
    const bool sigue = atenderDanos(b, nullptr);
    QVERIFY2(visto.startsWith("No se puede leer entera una parte de los datos del taller (las órdenes)"),
             qPrintable(visto));
    QVERIFY2(visto.contains("La copia automática del 16/12/2026 09:30 la tiene."), qPrintable(visto));
    QCOMPARE(botones, (QStringList{"Abrir sin eso", "Recuperar de la copia", "Salir"}));
    QCOMPARE(sigue, boton != "Salir" && boton != "Escape");
    Almacen c;
    QVERIFY(c.abrir(ruta, 1 << 26, nullptr));
    QCOMPARE(c.valores().at("taller_theme"), QByteArray("\"light\""));
    if (!sigue) {
      QCOMPARE(c.danos().claves, QStringList{"taller_ordenes"});
    } else {
      QVERIFY(!c.danos().hay());
      if (boton == "Recuperar de la copia")
        QCOMPARE(c.valores().at("taller_ordenes"), QByteArray("[{\"id\":7}]"));
      else
        QVERIFY(!c.valores().count("taller_ordenes"));
    }
    QFile::remove(copia.fileName());
  }
};

int main(int argc, char* argv[]) {
  QTemporaryDir datos;
  qputenv("XDG_DATA_HOME", datos.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (datos.path() + "/config").toUtf8());
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  DialogosTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "dialogos_test.moc"
