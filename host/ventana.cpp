#include "ventana.h"

#include <algorithm>

#include <QCloseEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QWebEngineDownloadRequest>
#include <QPrintDialog>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "copias.h"
#include "dialogos.h"
#include "exportar.h"
#include "esquema.h"
#include "identidad.h"
#include "pagina.h"
#include "senales.h"
#include "puente.h"
#include "respaldo.h"

namespace vora::host {

namespace {

// The program speaks Spanish of Venezuela whatever the system's language: the web
// engine takes its locale (date fields as dd/mm/aaaa, number and date texts) from
// Qt's default locale when its first profile is made, so it is set just before.
QWebEngineProfile* perfilEnEspanol(const QString& nombre, QObject* padre) {
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Venezuela));
  auto* perfil = new QWebEngineProfile(nombre, padre);
  perfil->setHttpAcceptLanguage("es-VE,es");
  return perfil;
}

// What the system's frame adds around the page: a title bar and thin borders.
constexpr int kMarcoAncho = 16;
constexpr int kMarcoAlto = 48;

}  // namespace

Apertura aperturaPara(QSize disponible) {
  Apertura a;
  a.maximizada = disponible.width() < kAnchoInicial + kMarcoAncho || disponible.height() < kAltoInicial + kMarcoAlto;
  a.minimo = QSize(std::min(kAnchoMinimo, std::max(1, disponible.width() - kMarcoAncho)),
                   std::min(kAltoMinimo, std::max(1, disponible.height() - kMarcoAlto)));
  return a;
}

void Ventana::mostrar() {
  const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
  const QRect disponible = pantalla ? pantalla->availableGeometry() : QRect(0, 0, 1920, 1080);
  const Apertura a = aperturaPara(disponible.size());
  setMinimumSize(a.minimo);
  if (a.maximizada) {
    // Sized to the room first: without a window manager to maximise it (or one that
    // ignores the wish), the window still fits the screen.
    setGeometry(QRect(disponible.topLeft(), disponible.size() - QSize(kMarcoAncho, kMarcoAlto)));
    showMaximized();
    return;
  }
  move(disponible.center() - QPoint(kAnchoInicial / 2, (kAltoInicial + kMarcoAlto) / 2));
  show();
}

void Ventana::traerAlFrente() {
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}

Ventana::Ventana(const QString& perfilWeb, QWidget* parent)
    : QMainWindow(parent),
      perfil_(perfilEnEspanol(perfilWeb, this)),
      vista_(new QWebEngineView(this)),
      canal_(new QWebChannel(this)),
      puente_(new Puente(this)) {
  setWindowTitle(kTitulo);
  resize(kAnchoInicial, kAltoInicial);
  setMinimumSize(kAnchoMinimo, kAltoMinimo);  // mostrar() lowers it on a smaller screen

  auto* archivos = new ArchivosApp(perfil_);
  archivos->servirAlmacen([this] { return almacen_.volcado(); });
  archivos->servirFotos([this](const QByteArray& hash) { return almacen_.foto(hash); });
  perfil_->installUrlSchemeHandler(kEsquema, archivos);
  perfil_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  auto* pagina = new Pagina(perfil_, vista_);
  pagina->settings()->setAttribute(QWebEngineSettings::LocalStorageEnabled, true);
  // tel:, mailto:, smb: and the like are never handed to the system by the engine.
  perfil_->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
  pagina->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
  // Halves of copies that a killed write left behind: this run owns the folders now.
  limpiarTemporales(carpetaCopias());
  limpiarTemporales(carpetaCifrada_.carpeta());
  registrarCopias(*puente_);
  registrarCarpeta(*puente_, carpetaCifrada_, this);
  registrarExportar(*puente_, this);
  cerrarAlTerminar(this);
  QString error;
  if (!almacen_.abrir(rutaAlmacen(), limiteAlmacen(), &error))
    // Reported once the caller listens: without its data the program cannot start.
    QTimer::singleShot(0, this, [this, error] { emit falloAlIniciar("no se pudo abrir el almacén: " + error); });
  registrarAlmacen(*puente_, almacen_);
  registrarRespaldos(*puente_, almacen_, this);
  canal_->registerObject("bridge", puente_);
  pagina->setWebChannel(canal_);
  vista_->setPage(pagina);
  vista_->setContextMenuPolicy(Qt::NoContextMenu);
  setCentralWidget(vista_);

  connect(vista_, &QWebEngineView::loadFinished, this, [this](bool ok) {
    if (cargada_) return;
    cargada_ = true;
    if (!ok) emit falloAlIniciar("no se pudo cargar la página de inicio");
  });
  // A file the page offers (an export) goes where the user says, under the name proposed.
  connect(perfil_, &QWebEngineProfile::downloadRequested, this, [this](QWebEngineDownloadRequest* descarga) {
    // Only what the page itself made to be kept (a blob): never one of the app's own
    // addresses, the store's dump least of all.
    if (descarga->url().scheme() != "blob") {
      descarga->cancel();
      return;
    }
    const QString ruta =
        elegirDondeGuardar(this, descarga->downloadFileName(), tipoPorNombre(descarga->downloadFileName()));
    if (ruta.isEmpty()) {
      descarga->cancel();
      return;
    }
    const QFileInfo destino(ruta);
    descarga->setDownloadDirectory(destino.absolutePath());
    descarga->setDownloadFileName(destino.fileName());
    descarga->accept();
  });
  connect(vista_, &QWebEngineView::printRequested, this, &Ventana::imprimir);
  connect(vista_, &QWebEngineView::printFinished, this, [this](bool) { impresionTerminada(); });
  vista_->load(QUrl(kInicio));
}

Ventana::~Ventana() {
  // Work still running aside (a store commit, a file) uses members that go below.
  puente_->esperarTrabajo(10000);
  // The page must go before the profile it belongs to.
  delete vista_;
  delete perfil_;
}

namespace {
// How long closing waits for the page's last backup.
constexpr int kEsperaCopiaFinalMs = 3000;
}  // namespace

void Ventana::closeEvent(QCloseEvent* evento) {
  if (copiaFinalHecha_) {
    QMainWindow::closeEvent(evento);
    return;
  }
  evento->ignore();
  if (esperandoCopia_) return;
  esperandoCopia_ = true;
  QTimer::singleShot(kEsperaCopiaFinalMs, this, &Ventana::terminarCierre);
  // The page answers at once with every change the store does not hold yet and the
  // backup file of this moment; the host writes both itself, so they are on disk
  // before the program ends.
  // The folder's names go along, so that the page can say which old copies this one
  // pushes out (the same rule as every other backup).
  const Respuesta lista = backupList();
  const QByteArray nombres =
      QJsonDocument(lista.ok ? lista.valor.toArray() : QJsonArray()).toJson(QJsonDocument::Compact);
  const QString script = "window.voraCierre ? window.voraCierre(" + QString::fromUtf8(nombres) + ") : null";
  vista_->page()->runJavaScript(script, [this](const QVariant& v) {
    // From here the host writes the page's last word itself. A batch or a backup still
    // on its way over the bridge is older than that and must not land after it (a
    // backup of the same second would replace the last one); the last changes cover
    // every batch not yet confirmed, so such a batch is answered as kept.
    puente_->registrar("store_apply", [](const QJsonObject& a) {
      QJsonArray hechas;
      for (qsizetype i = 0, n = a.value("ops").toArray().size(); i < n; ++i) hechas.append(true);
      return Respuesta::exito(hechas);
    });
    puente_->registrar("backup_write", [](const QJsonObject&) { return Respuesta::exito(); });
    puente_->registrar("backup_make", [](const QJsonObject&) { return Respuesta::exito(); });
    // A copy still being written aside finishes before the last one is written.
    puente_->esperarTrabajo(kEsperaCopiaFinalMs);
    const QVariantMap cierre = v.toMap();
    const QJsonDocument ops = QJsonDocument::fromJson(cierre.value("ops").toString().toUtf8());
    if (ops.isArray()) almacen_.aplicar(ops.array());
    // The backup of this moment, written from the store that now holds everything.
    const QVariantMap copia = cierre.value("copia").toMap();
    const QString nombre = nombreSeguro(copia.value("nombre").toString());
    const auto datos = almacen_.instantanea();
    const QByteArray marca = copia.value("ts").toString().toUtf8();
    if (!nombre.isEmpty() && QDir().mkpath(carpetaCopias()) &&
        escribirRespaldo(almacen_, datos, carpetaCopias() + "/" + nombre, FormatoRespaldo::copia, marca).ok)
      for (const QVariant& viejo : cierre.value("podar").toList()) backupDelete(viejo.toString());
    // The owner's folder gets the same last state, encrypted, when the passphrase was
    // given this run: the page's own folder copy may be seconds behind.
    if (!nombre.isEmpty() && !carpetaCifrada_.claveGuardada().isEmpty())
      carpetaCifrada_.copiaAlCerrar(nombre, textoDeRespaldo(almacen_, datos, FormatoRespaldo::copia, marca));
    terminarCierre();
  });
}

void Ventana::terminarCierre() {
  if (copiaFinalHecha_) return;
  copiaFinalHecha_ = true;
  close();
}

void Ventana::changeEvent(QEvent* evento) {
  QMainWindow::changeEvent(evento);
  if (evento->type() == QEvent::WindowStateChange && isMinimized())
    vista_->page()->runJavaScript("window.dispatchEvent(new Event('vora-oculta'))");
}

namespace {
// The receipt column, and how tall the print area's content stands in CSS pixels
// when laid out at that width (on screen the area is hidden, so it is measured aside).
constexpr double kAnchoReciboMm = 76;
// Qt takes the longer side of a page as its height: a receipt shorter than it is
// wide would be turned sideways, so the page is never shorter than this.
constexpr double kAltoMinimoMm = 80;
// A paper of its own size (a 62 × 29 mm device tag) says so in data-ancho and
// data-alto, in millimetres: [width in mm or 0, height in mm or 0, height in px].
const char* const kMedirRecibo = R"JS((() => {
  const a = document.getElementById('print-area');
  if (!a) return [0, 0, 0];
  const papel = a.firstElementChild?.dataset ?? {};
  const ancho = Number(papel.ancho) || 0, alto = Number(papel.alto) || 0;
  const antes = a.style.cssText;
  a.style.cssText = 'display:block;position:absolute;left:-10000px;top:0;width:' + (ancho || 76) + 'mm';
  const px = a.getBoundingClientRect().height;
  a.style.cssText = antes;
  return [ancho, alto, px];
})())JS";
}  // namespace

void Ventana::imprimir() {
  if (imprimiendo_) {
    ++pendientes_;  // waits its turn instead of being lost
    return;
  }
  imprimiendo_ = true;
  vista_->page()->runJavaScript(kMedirRecibo, [this](const QVariant& medida) {
    const QVariantList m = medida.toList();
    imprimirRecibo(m.value(0).toDouble(), m.value(1).toDouble(), m.value(2).toDouble());
  });
}

void Ventana::imprimirRecibo(double anchoMm, double altoPapelMm, double altoPx) {
  // Qt ignores the page's CSS margins: the page is the receipt itself, 76 mm wide
  // and as long as its content, without margins of its own; or the tag's label, of
  // its own fixed size.
  const bool papelPropio = anchoMm > 0 && altoPapelMm > 0;
  const double ancho = anchoMm > 0 ? anchoMm : kAnchoReciboMm;
  const double alto = papelPropio ? altoPapelMm : std::max(kAltoMinimoMm, altoPx * 25.4 / 96 + 2);
  // A paper wider than tall (the 62 × 29 mm label) goes as its portrait page, 29 mm
  // across: the web engine lays a page out upright whatever the orientation says,
  // so the page turns the tag itself (.etiqueta-girada) and the label comes out whole.
  const QPageSize hoja(QSizeF(std::min(ancho, alto), std::max(ancho, alto)), QPageSize::Millimeter, "Recibo",
                       QPageSize::ExactMatch);
  impresora_.setFullPage(true);
  impresora_.setPageLayout(QPageLayout(hoja, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  // Tests print to a PDF file instead of asking for a printer.
  const QString pdf = qEnvironmentVariable("VORA_IMPRIMIR_PDF");
  if (!pdf.isEmpty()) {
    impresora_.setOutputFormat(QPrinter::PdfFormat);
    impresora_.setOutputFileName(pdf);
  } else {
    QPrintDialog dialogo(&impresora_, this);
    if (dialogo.exec() != QDialog::Accepted) {
      impresionTerminada();
      return;
    }
  }
  vista_->print(&impresora_);
}

void Ventana::impresionTerminada() {
  imprimiendo_ = false;
  vista_->page()->runJavaScript("window.dispatchEvent(new Event('vora-impreso'))");
  if (pendientes_ > 0) {
    --pendientes_;
    QTimer::singleShot(0, this, &Ventana::imprimir);
  }
}

}  // namespace vora::host
