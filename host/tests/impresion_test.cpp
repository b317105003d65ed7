// Printing as the shop does it: the real window, a real print system (cupsd of the
// test's own, queues of a receipt printer with 80 and 58 mm rolls, one that knows only
// fixed 297 mm rolls, and a 62 × 29 mm label printer), the printer chosen once or the
// system's dialog answered with the keyboard. What each queue received is read back
// as a person checks a printed page: its size, its text, its images, its code.

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QElapsedTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>

#include "almacen.h"
#include "cups_de_prueba.h"
#include "dialogos.h"
#include "esquema.h"
#include "identidad.h"
#include "impresion/cola.h"
#include "ventana.h"
#include "ventana_de_prueba.h"

using namespace vora::host;
using namespace vora::host::prueba;
namespace imp = vora::host::impresion;

namespace {

constexpr double kPtPorMm = 72 / 25.4;

// The program's window, printing the order on file as the phase's settings say:
// VORA_BOTON names the paper ("Comprobante", "etiqueta" for the small label),
// VORA_DIALOGO what to answer a print dialog ("aceptar", "cancelar"), VORA_CAJA what
// to answer a box that says the printer failed ("cancelar", "elegir").
int fase(int argc, char* argv[]) {
  registrarEsquema();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(kIdentificador);
  hablarEspanol(app);  // as the program starts
  Ventana ventana(kPerfilWeb);
  ventana.show();
  auto* v = ventana.vista();
  esperarJs(
      v,
      "document.getElementById('root')?.inert ? '' : (document.querySelector('[data-screen]')?.dataset.screen ?? '')");
  const QString dialogo = qEnvironmentVariable("VORA_DIALOGO"), caja = qEnvironmentVariable("VORA_CAJA");

  // The system's dialogs, answered as a person would: the print dialog with the
  // keyboard (xdotool, through the display), after a change made meanwhile is seen
  // on the disk; the failure's box by its button.
  bool dialogoVisto = false, cajaVista = false;
  QTimer vigia;
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<QPrintDialog*>(w); d && d->isVisible() && !dialogoVisto) {
        dialogoVisto = true;
        std::printf("dialogo=%s\n", qPrintable(d->windowTitle()));
        // Its printer's properties opened and closed, as a person looks at them; both
        // photographed for a look when VORA_CAPTURAS names a folder.
        if (dialogo == "aceptar") {
          const QString fotos = qEnvironmentVariable("VORA_CAPTURAS");
          QTest::qWait(300);
          if (!fotos.isEmpty()) d->grab().save(fotos + "/dialogo-imprimir.png");
          for (auto* b : d->findChildren<QPushButton*>())
            if (b->text().remove('&').startsWith("Propiedades")) {
              QTimer::singleShot(500, [fotos] {
                for (QWidget* p : QApplication::topLevelWidgets())
                  if (p->isVisible() && p->inherits("QDialog") && !qobject_cast<QPrintDialog*>(p)) {
                    if (!fotos.isEmpty()) p->grab().save(fotos + "/dialogo-propiedades.png");
                    const QRect libre = p->screen()->availableGeometry();
                    std::printf("propiedades=%s cabe=%s\n", qPrintable(p->windowTitle()),
                                libre.contains(p->frameGeometry()) ? "si" : "no");
                    static_cast<QDialog*>(p)->reject();
                  }
              });
              b->click();
            }
        }
        std::printf("guardado=%s\n", cambiarTemaYGuardar(ventana, v) ? "si" : "no");
        const QString tecla = dialogo == "aceptar" ? "Return" : "Escape";
        QProcess xdotool;
        xdotool.setProcessChannelMode(QProcess::MergedChannels);
        xdotool.start("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^" + d->windowTitle() + "$",
                                  "windowfocus", "--sync", "key", "--clearmodifiers", tecla});
        xdotool.waitForFinished(30000);
        std::printf("xdotool=%d %s\n", xdotool.exitCode(), xdotool.readAll().trimmed().constData());
      }
      if (auto* m = qobject_cast<QMessageBox*>(w); m && m->isVisible() && !cajaVista) {
        cajaVista = true;
        std::printf("caja=%s %s\n", qPrintable(m->text()), qPrintable(m->informativeText()));
        for (QAbstractButton* b : m->buttons())
          if (b->text() == (caja == "elegir" ? "Elegir impresora…" : "Cancelar")) b->click();
      }
    }
  });
  vigia.start(50);

  const QString boton = qEnvironmentVariable("VORA_BOTON", "Comprobante");
  const QString estado = esperarJs(v, QString(R"JS((() => {
    if (!window.__escucha) { window.__escucha = true; addEventListener('vora-impreso', (e) => { window.__impreso = e.detail; }); }
    const quiero = '%1';
    const elegir = [...document.querySelectorAll('[role="dialog"] button')].find((b) => b.textContent.includes('62 × 29'));
    const nombre = quiero === 'etiqueta' ? 'Etiqueta' : quiero;
    const boton = [...document.querySelectorAll('.modal-cabecera button, .pie-botones button')].find((b) => b.textContent.includes(nombre));
    const fila = document.querySelector('.fila-orden');
    if (window.__pulsado) return window.__impreso ?? '';
    // "Elegir impresora…" first, when asked: the next paper opens the dialog.
    const enlace = document.querySelector('.elegir-impresora');
    if (%2 && !window.__dialogoPedido && boton) { if (enlace) { enlace.click(); window.__dialogoPedido = true; } return ''; }
    if (quiero === 'etiqueta' && elegir) { window.__pulsado = true; elegir.click(); }
    else if (boton && !(quiero === 'etiqueta' && window.__abierta)) { if (quiero === 'etiqueta') window.__abierta = true; else window.__pulsado = true; boton.click(); if (%3) boton.click(); }
    else if (fila && !boton) fila.click();
    else if (!fila) document.querySelector('[data-nav="ordenes"]')?.click();
    return '';
  })())JS")
                                          .arg(boton, qEnvironmentVariableIsSet("VORA_ELEGIR") ? "true" : "false",
                                               qEnvironmentVariableIsSet("VORA_DOBLE") ? "true" : "false"));
  std::printf("impreso=%s\n", qPrintable(estado));
  // What the order's history says of it, as its tab shows it.
  std::printf("historial=%s\n", qPrintable(esperarJs(v, R"JS((() => {
    const tab = [...document.querySelectorAll('[role="tab"]')].find((b) => b.textContent.includes('Historial'));
    if (!tab) return '';
    if (tab.getAttribute('aria-selected') !== 'true') { tab.click(); return ''; }
    const lista = document.querySelector('.historial');
    return lista ? String((lista.innerText.match(/Impreso:/g) ?? []).length) : '';
  })())JS")));
  std::printf("area=%s\n", qPrintable(esperarJs(v, "document.getElementById('print-area').textContent || 'vacia'")));
  std::fflush(stdout);
  return 0;
}

}  // namespace

class ImpresionTest : public QObject {
  Q_OBJECT

  CupsDePrueba cups_;
  QString ppd_ = QStringLiteral(VORA_PPD);

  // A run of the program over its own data: a shop with a phone (its intake receipt
  // carries the code to write to it), the roll's width, and the printers chosen.
  QString correrFase(const QString& ancho, const QString& recibos, const QString& etiquetas,
                     const QMap<QString, QString>& mas = {}, const QJsonArray& otrasClaves = {}) {
    QTemporaryDir d;
    auto e = QProcessEnvironment::systemEnvironment();
    e.insert("XDG_DATA_HOME", d.path() + "/data");
    e.insert("XDG_CONFIG_HOME", d.path() + "/config");
    e.insert("XDG_CACHE_HOME", d.path() + "/cache");
    e.insert("CUPS_SERVER", cups_.servidor());
    for (auto it = mas.begin(); it != mas.end(); ++it) e.insert(it.key(), it.value());
    const QString cfg =
        ancho.isEmpty() ? R"({"rubro":"tecnico"})" : R"({"rubro":"tecnico","anchoPapel":)" + ancho + "}";
    const QJsonArray ops{
        QJsonObject{{"key", "taller_cfg"}, {"op", "set"}, {"text", cfg}},
        QJsonObject{{"key", "taller_perfil"},
                    {"op", "set"},
                    {"text", R"({"nombre":"Taller Prueba","tel":"0414-7654321","rif":"J-12345678-9",)"
                             R"("condiciones":"Equipos no retirados en 90 días se consideran abandonados."})"}}};
    QJsonArray todas = ops;
    for (const auto& op : otrasClaves) todas.append(op);
    if (!sembrar(d.path() + "/data", {}, {}, todas)) return "no se pudo sembrar";
    QSettings ajustes(d.path() + "/config/" + kIdentificador + "/vora.ini", QSettings::IniFormat);
    if (!recibos.isEmpty()) ajustes.setValue("impresion/recibos", recibos);
    if (!etiquetas.isEmpty()) ajustes.setValue("impresion/etiquetas", etiquetas);
    ajustes.sync();
    QProcess p;
    p.setProcessEnvironment(e);
    p.start(QCoreApplication::applicationFilePath(), {"--fase"});
    if (!p.waitForFinished(180000)) p.kill();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
  }

  static void guardarCaptura(const QString& pdf, const QString& nombre) {
    if (qEnvironmentVariableIsSet("CAPTURAS"))
      QFile::copy(pdf, qEnvironmentVariable("CAPTURAS") + "/" + nombre + ".pdf");
    if (qEnvironmentVariableIsSet("CAPTURAS"))
      QProcess::execute("pdftoppm",
                        {"-r", "203", "-png", "-singlefile", pdf, qEnvironmentVariable("CAPTURAS") + "/" + nombre});
  }

  // A fresh output file for the queue: what a job writes is then this job's.
  void limpiar(const QString& cola) { QFile::remove(cups_.salida(cola)); }

 private slots:
  void initTestCase() {
    QString error;
    QVERIFY2(cups_.iniciar(&error), qPrintable(error));
    // This process asks the same print system (the sheet's rule below).
    qputenv("CUPS_SERVER", cups_.servidor().toUtf8());
    QVERIFY(cups_.cola("recibos", ppd_ + "/recibos.ppd", true));
    QVERIFY(cups_.cola("recibos-fijos", ppd_ + "/recibos-fijos.ppd"));
    QVERIFY(cups_.cola("etiquetas", ppd_ + "/etiquetas.ppd"));
  }

  // The sheet for each paper on each kind of printer: a roll as long as its content
  // where the printer cuts to any length, the roll's own paper where it does not, the
  // label on its label, never a sheet of office paper when a roll fits.
  void laHojaDeCadaPapel_data() {
    QTest::addColumn<double>("ancho");
    QTest::addColumn<double>("alto");
    QTest::addColumn<double>("largo");
    QTest::addColumn<QString>("impresora");
    QTest::addColumn<QString>("medio");
    QTest::addColumn<double>("hojaAlto");
    QTest::newRow("80 mm a la medida") << 80.0 << 0.0 << 120.4 << "recibos"
                                       << "Custom.80x120.4mm" << 120.4;
    QTest::newRow("58 mm a la medida") << 58.0 << 0.0 << 200.0 << "recibos"
                                       << "Custom.58x200mm" << 200.0;
    QTest::newRow("76 mm en el rollo de 80") << 76.0 << 0.0 << 100.0 << "recibos"
                                             << "Custom.76x100mm" << 100.0;
    QTest::newRow("corto: nunca menos de 30 mm") << 80.0 << 0.0 << 12.0 << "recibos"
                                                 << "Custom.80x30mm" << 30.0;
    QTest::newRow("más largo que el máximo: hojas del máximo") << 58.0 << 0.0 << 4000.0 << "recibos"
                                                               << "Custom.58x3000mm" << 3000.0;
    QTest::newRow("rollo fijo de 80") << 80.0 << 0.0 << 120.0 << "recibos-fijos"
                                      << "custom_80x297mm_80x297mm" << 297.0;
    QTest::newRow("76 mm en rollos fijos: el de 80") << 76.0 << 0.0 << 120.0 << "recibos-fijos"
                                                     << "custom_80x297mm_80x297mm" << 297.0;
    QTest::newRow("58 mm en rollos fijos") << 58.0 << 0.0 << 120.0 << "recibos-fijos"
                                           << "custom_58x297mm_58x297mm" << 297.0;
    QTest::newRow("etiqueta en su papel") << 62.0 << 29.0 << 0.0 << "etiquetas"
                                          << "custom_62x29mm_62x29mm" << 29.0;
  }
  void laHojaDeCadaPapel() {
    QFETCH(double, ancho);
    QFETCH(double, alto);
    QFETCH(double, largo);
    QFETCH(QString, impresora);
    QFETCH(QString, medio);
    QFETCH(double, hojaAlto);
    QString error;
    const auto c = imp::capacidades(impresora, &error);
    QVERIFY2(c, qPrintable(error));
    const imp::Hoja h = imp::hojaPara(*c, {ancho, alto}, largo);
    QCOMPARE(QString::fromStdString(h.medio), medio);
    QVERIFY2(qAbs(h.medida.alto - hojaAlto) < 0.5, qPrintable(QString::number(h.medida.alto)));
    // The head's margins are kept clear: 4 mm of the 80 mm roll, 5 of the 58.
    if (impresora.startsWith("recibos")) QCOMPARE(h.margenes.izq, h.medida.ancho > 70 ? 4.0 : 5.0);
  }

  // A printer that lists only office paper still takes the receipt on the narrowest,
  // and one that lists nothing gets the paper's own size.
  void sinRolloNiMedidaPropia() {
    imp::Capacidades oficina;
    oficina.papeles = {{"iso_a4_210x297mm", {210, 297}, {4, 4, 4, 4}}, {"na_letter_8.5x11in", {215.9, 279.4}, {}}};
    QCOMPARE(imp::hojaPara(oficina, {76, 0}, 100).medio, std::string("iso_a4_210x297mm"));
    QCOMPARE(imp::hojaPara({}, {76, 0}, 100).medio, std::string("Custom.76x100mm"));
  }

  // Chosen once: "Comprobante" prints straight to the receipts' printer, no dialog,
  // on the roll the shop set, as text and a code that reads at 203 dpi.
  void elReciboVaDirectoALaImpresoraElegida_data() {
    QTest::addColumn<QString>("ancho");
    QTest::addColumn<QString>("cola");
    QTest::addColumn<double>("anchoMm");
    QTest::addColumn<bool>("fijo");
    QTest::newRow("76 mm, el del programa") << ""
                                            << "recibos" << 76.0 << false;
    QTest::newRow("80 mm") << "80"
                           << "recibos" << 80.0 << false;
    QTest::newRow("58 mm") << "58"
                           << "recibos" << 58.0 << false;
    QTest::newRow("58 mm en rollo fijo") << "58"
                                         << "recibos-fijos" << 58.0 << true;
  }
  void elReciboVaDirectoALaImpresoraElegida() {
    QFETCH(QString, ancho);
    QFETCH(QString, cola);
    QFETCH(double, anchoMm);
    QFETCH(bool, fijo);
    limpiar(cola);
    const QString salida = correrFase(ancho, cola, {});
    QVERIFY2(salida.contains("impreso=impreso"), qPrintable(salida));
    QVERIFY2(!salida.contains("dialogo="), qPrintable(salida));
    QVERIFY2(salida.contains("historial=1"), qPrintable(salida));
    QVERIFY2(salida.contains("area=vacia"), qPrintable(salida));
    QVERIFY(cups_.esperarTrabajo(cola));
    const PaginaImpresa p = leerPdf(cups_.salida(cola));
    QCOMPARE(p.paginas, 1);
    QVERIFY2(qAbs(p.anchoPt - anchoMm * kPtPorMm) < 1.5, qPrintable(QString::number(p.anchoPt)));
    if (fijo)
      QVERIFY2(qAbs(p.altoPt - 297 * kPtPorMm) < 1.5, qPrintable(QString::number(p.altoPt)));
    else
      QVERIFY2(p.altoPt > 50 * kPtPorMm && p.altoPt < 250 * kPtPorMm, qPrintable(QString::number(p.altoPt)));
    // Text, not a picture of it; the code is vectors too.
    QVERIFY2(
        p.texto.contains("Comprobante de recepción") && p.texto.contains("T-0002") && p.texto.contains("Carla Muestra"),
        qPrintable(p.texto));
    // What the device looked like when it came in, on the paper itself.
    QVERIFY2(p.texto.contains("Estado al recibir:") && p.texto.contains("Rayón en la tapa"), qPrintable(p.texto));
    QVERIFY2(p.texto.contains("Recibido con:") && p.texto.contains("Cargador, Forro"), qPrintable(p.texto));
    // The shop's terms, wrapped to the roll, and the line the customer signs on.
    QVERIFY2(p.texto.contains("Condiciones del servicio") && p.texto.contains("abandonados.") &&
                 p.texto.contains("Firma del cliente:"),
             qPrintable(p.texto));
    QVERIFY2(p.imagenes == 0 || p.ppiMinimo >= 203, qPrintable(QString::number(p.ppiMinimo)));
    QVERIFY2(leerCodigo(cups_.salida(cola), 203).startsWith("https://wa.me/58"),
             qPrintable(leerCodigo(cups_.salida(cola), 203)));
    guardarCaptura(cups_.salida(cola), "impreso-recibo-" + (ancho.isEmpty() ? "76" : ancho) + (fijo ? "-fijo" : ""));
  }

  // An intake signed on screen, with three photos: the paper has the signature above
  // the customer's name, as sharp as the roll prints, and no line to sign on by hand.
  void laFirmaDelIngresoSaleSobreElNombre() {
    limpiar("recibos");
    QImage firma(480, 120, QImage::Format_RGB32);
    firma.fill(Qt::white);
    {
      QPainter lapiz(&firma);
      lapiz.setRenderHint(QPainter::Antialiasing);
      lapiz.setPen(QPen(QColor(17, 17, 17), 3));
      QPainterPath trazo({8, 90});
      trazo.cubicTo(120, -20, 200, 160, 300, 40);
      trazo.cubicTo(360, 0, 420, 120, 472, 30);
      lapiz.drawPath(trazo);
    }
    const auto comoDataUrl = [](const QImage& img, const char* formato, const char* tipo) {
      QByteArray bytes;
      QBuffer b(&bytes);
      b.open(QIODevice::WriteOnly);
      img.save(&b, formato);
      return QString("data:image/%1;base64,").arg(tipo) + QString::fromLatin1(bytes.toBase64());
    };
    QJsonArray fotos;
    for (QColor c : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
      QImage foto(280, 210, QImage::Format_RGB32);
      foto.fill(c);
      fotos.append(comoDataUrl(foto, "JPEG", "jpeg"));
    }
    QJsonObject orden{{"id", 1},
                      {"nro", "T-0002"},
                      {"ts", 1765800000000.0},
                      {"estado", "recibido"},
                      {"cliente", QJsonObject{{"nombre", "Carla Muestra"}, {"tel", "0414-1234567"}}},
                      {"equipo", QJsonObject{{"tipo", "telefono"}, {"marca", "Samsung"}, {"modelo", "A54"}}},
                      {"mo", QJsonArray{}},
                      {"rep", QJsonArray{}},
                      {"abonos", QJsonArray{}},
                      {"fotos", fotos},
                      {"firmas", QJsonObject{{"ingreso", comoDataUrl(firma, "PNG", "png")}}}};
    const QJsonArray ordenes{QJsonObject{{"key", "taller_ordenes"},
                                         {"op", "set"},
                                         {"text", QString::fromUtf8(QJsonDocument(QJsonArray{orden}).toJson())}}};
    const QString salida = correrFase({}, "recibos", {}, {}, ordenes);
    QVERIFY2(salida.contains("impreso=impreso"), qPrintable(salida));
    QVERIFY(cups_.esperarTrabajo("recibos"));
    guardarCaptura(cups_.salida("recibos"), "impreso-recibo-firmado");
    const PaginaImpresa p = leerPdf(cups_.salida("recibos"));
    QCOMPARE(p.paginas, 1);
    QVERIFY2(p.texto.contains("Condiciones del servicio") && p.texto.contains("Carla Muestra"), qPrintable(p.texto));
    QVERIFY2(!p.texto.contains("Firma del cliente:"), qPrintable(p.texto));
    QVERIFY2(p.imagenes >= 1 && p.ppiMinimo >= 200, qPrintable(QString("%1 %2").arg(p.imagenes).arg(p.ppiMinimo)));
  }

  // Terms of 10,000 characters print whole, wrapped inside the roll's column: the
  // paper grows longer, never wider, and its last words are there.
  void unasCondicionesLargasSeImprimenEnterasYEnvueltas() {
    limpiar("recibos");
    QString largas;
    for (int i = 0; largas.size() < 9980; ++i) largas += QString("Cláusula %1 del servicio técnico. ").arg(i);
    largas = largas.left(9980) + " FIN-DE-LAS-CONDICIONES";
    const QJsonObject perfil{{"nombre", "Taller Prueba"}, {"tel", "0414-7654321"}, {"condiciones", largas}};
    const QJsonArray ops{QJsonObject{
        {"key", "taller_perfil"}, {"op", "set"}, {"text", QString::fromUtf8(QJsonDocument(perfil).toJson())}}};
    const QString salida = correrFase({}, "recibos", {}, {}, ops);
    QVERIFY2(salida.contains("impreso=impreso"), qPrintable(salida));
    QVERIFY(cups_.esperarTrabajo("recibos"));
    guardarCaptura(cups_.salida("recibos"), "impreso-recibo-condiciones-largas");
    const PaginaImpresa p = leerPdf(cups_.salida("recibos"));
    QVERIFY2(qAbs(p.anchoPt - 76 * kPtPorMm) < 1.5, qPrintable(QString::number(p.anchoPt)));
    QString junto = p.texto;
    junto.remove(QRegularExpression("\\s"));
    QVERIFY2(junto.contains("FIN-DE-LAS-CONDICIONES") && junto.contains("Cláusula0delservicio"),
             qPrintable(p.texto.right(400)));
    QVERIFY2(p.texto.contains("Firma del cliente:"), qPrintable(p.texto.right(400)));
  }

  // The small tag goes to the label printer on its 62 × 29 mm label; its code reads.
  void laEtiquetaVaALaImpresoraDeEtiquetas() {
    limpiar("etiquetas");
    const QString salida = correrFase({}, "recibos", "etiquetas", {{"VORA_BOTON", "etiqueta"}});
    QVERIFY2(salida.contains("impreso=impreso"), qPrintable(salida));
    QVERIFY(cups_.esperarTrabajo("etiquetas"));
    guardarCaptura(cups_.salida("etiquetas"), "impreso-etiqueta");
    const PaginaImpresa p = leerPdf(cups_.salida("etiquetas"));
    QCOMPARE(p.paginas, 1);
    QVERIFY2(qAbs(p.anchoPt - 62 * kPtPorMm) < 1.5 && qAbs(p.altoPt - 29 * kPtPorMm) < 1.5,
             qPrintable(QString("%1 x %2").arg(p.anchoPt).arg(p.altoPt)));
    QVERIFY2(p.texto.contains("T-0002") && p.texto.contains("Carla Muestra"), qPrintable(p.texto));
    QCOMPARE(leerCodigo(cups_.salida("etiquetas"), 203), QString("T-0002"));
  }

  // A phone's 15-digit IMEI is printed whole on the small label, and the label keeps
  // both dates: when it came and when it is promised.
  void laEtiquetaLlevaElImeiEnteroYSusDosFechas() {
    limpiar("etiquetas");
    const QJsonObject orden{
        {"id", 1},
        {"nro", "T-0002"},
        {"ts", 1765800000000.0},  // 15/12/2025
        {"estado", "reparacion"},
        {"promesa", 1766095200000.0},  // 18/12/2025 18:00
        {"cliente", QJsonObject{{"nombre", "Carla Muestra"}, {"tel", "0414-1234567"}}},
        {"equipo",
         QJsonObject{{"tipo", "telefono"}, {"marca", "Samsung"}, {"modelo", "A54"}, {"serial", "356789101112131"}}},
        {"mo", QJsonArray{}},
        {"rep", QJsonArray{}},
        {"abonos", QJsonArray{}}};
    const QJsonArray ordenes{QJsonObject{{"key", "taller_ordenes"},
                                         {"op", "set"},
                                         {"text", QString::fromUtf8(QJsonDocument(QJsonArray{orden}).toJson())}}};
    const QString salida = correrFase({}, {}, "etiquetas", {{"VORA_BOTON", "etiqueta"}}, ordenes);
    QVERIFY2(salida.contains("impreso=impreso"), qPrintable(salida));
    QVERIFY(cups_.esperarTrabajo("etiquetas"));
    guardarCaptura(cups_.salida("etiquetas"), "impreso-etiqueta-imei");
    const PaginaImpresa p = leerPdf(cups_.salida("etiquetas"));
    QCOMPARE(p.paginas, 1);
    QString junto = p.texto;
    junto.remove(QRegularExpression("\\s"));
    QVERIFY2(junto.contains("IMEI/Serial:356789101112131"), qPrintable(p.texto));
    QVERIFY2(p.texto.contains("Rec. 15/12 · Ent. 18/12"), qPrintable(p.texto));
  }

  // No printer chosen: the system's dialog opens, the page goes on saving meanwhile,
  // Enter prints on the default queue at the paper's own size; Escape prints nothing
  // and the history says nothing.
  void porElDialogoDelSistema() {
    limpiar("recibos");
    const QString salida = correrFase("80", {}, {}, {{"VORA_DIALOGO", "aceptar"}});
    QVERIFY2(salida.contains("dialogo=Imprimir"), qPrintable(salida));
    // Its properties open in Spanish and whole on the screen, whatever its size.
    QVERIFY2(salida.contains("propiedades=Propiedades de impresora cabe=si"), qPrintable(salida));
    QVERIFY2(salida.contains("guardado=si"), qPrintable(salida));
    QVERIFY2(salida.contains("impreso=impreso"), qPrintable(salida));
    QVERIFY2(salida.contains("historial=1"), qPrintable(salida));
    QVERIFY(cups_.esperarTrabajo("recibos"));
    const PaginaImpresa p = leerPdf(cups_.salida("recibos"));
    QVERIFY2(qAbs(p.anchoPt - 80 * kPtPorMm) < 1.5 && p.altoPt < 250 * kPtPorMm,
             qPrintable(QString("%1 x %2").arg(p.anchoPt).arg(p.altoPt)));
    QVERIFY(p.texto.contains("Comprobante de recepción"));

    limpiar("recibos");
    const QString cancelado = correrFase("80", {}, {}, {{"VORA_DIALOGO", "cancelar"}});
    QVERIFY2(cancelado.contains("impreso=cancelado"), qPrintable(cancelado));
    QVERIFY2(cancelado.contains("historial=0"), qPrintable(cancelado));
    QVERIFY2(cancelado.contains("area=vacia"), qPrintable(cancelado));
    QVERIFY(!QFile::exists(cups_.salida("recibos")));
  }

  // A double click on "Comprobante" is one paper: one job, one line in the history.
  void unDobleClicEsUnPapel() {
    const int antes = cups_.hechos("recibos");
    limpiar("recibos");
    const QString salida = correrFase({}, "recibos", {}, {{"VORA_DOBLE", "si"}});
    QVERIFY2(salida.contains("impreso=impreso") && salida.contains("historial=1"), qPrintable(salida));
    QVERIFY(cups_.esperarTrabajo("recibos"));
    QCOMPARE(cups_.hechos("recibos"), antes + 1);
  }

  // "Elegir impresora…" beside a chosen printer: that once, the dialog, which proposes
  // the chosen printer; Enter prints there.
  void elegirImpresoraParaUnaVez() {
    limpiar("recibos-fijos");
    const QString salida = correrFase({}, "recibos-fijos", {}, {{"VORA_ELEGIR", "si"}, {"VORA_DIALOGO", "aceptar"}});
    QVERIFY2(salida.contains("dialogo=Imprimir") && salida.contains("impreso=impreso"), qPrintable(salida));
    QVERIFY2(salida.contains("historial=1"), qPrintable(salida));
    QVERIFY(cups_.esperarTrabajo("recibos-fijos"));
  }

  // A chosen printer that is gone, or that takes no jobs: one sentence, the dialog
  // offered, nothing noted as printed, the paper not lost (the dialog prints it).
  void unaImpresoraQueNoEsta() {
    const QString salida = correrFase({}, "la-de-ayer", {}, {{"VORA_CAJA", "cancelar"}});
    QVERIFY2(salida.contains("caja=La impresora «la-de-ayer» no está conectada o ya no está en el sistema. "
                             "¿Elegir otra impresora?"),
             qPrintable(salida));
    QVERIFY2(salida.contains("impreso=error"), qPrintable(salida));
    QVERIFY2(salida.contains("historial=0"), qPrintable(salida));

    // The print system itself down: the same sentence, the same way out.
    const QString sinCups =
        correrFase({}, "recibos", {}, {{"VORA_CAJA", "cancelar"}, {"CUPS_SERVER", cups_.servidor() + ".apagado"}});
    QVERIFY2(sinCups.contains("caja=La impresora «recibos» no está conectada o ya no está en el sistema."),
             qPrintable(sinCups));
    QVERIFY2(sinCups.contains("impreso=error") && sinCups.contains("historial=0"), qPrintable(sinCups));

    QVERIFY(cups_.cola("apagada", ppd_ + "/recibos.ppd"));
    QVERIFY(cups_.rechazar("apagada"));
    limpiar("recibos");
    const QString apagada = correrFase({}, "apagada", {}, {{"VORA_CAJA", "elegir"}, {"VORA_DIALOGO", "aceptar"}});
    QVERIFY2(apagada.contains("caja=La impresora «apagada» no está aceptando trabajos."), qPrintable(apagada));
    QVERIFY2(apagada.contains("dialogo=Imprimir") && apagada.contains("impreso=impreso"), qPrintable(apagada));
    QVERIFY(cups_.esperarTrabajo("recibos"));
  }
};

int main(int argc, char* argv[]) {
  if (argc == 2 && QString(argv[1]) == "--fase") return fase(argc, argv);
  // A shop to look at by hand in the real window: its data folder, PIN 2468.
  if (argc == 3 && QString(argv[1]) == "--sembrar") {
    QCoreApplication app(argc, argv);
    return sembrar(QString::fromLocal8Bit(argv[2]), "2468") ? 0 : 1;
  }
  QCoreApplication app(argc, argv);
  ImpresionTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "impresion_test.moc"
