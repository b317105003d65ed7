#include "ventana.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QWebEngineDownloadRequest>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtConcurrent>

#include "copias.h"
#include "dialogos.h"
#include "exportar.h"
#include "esquema.h"
#include "identidad.h"
#include "servidor/enlace.h"
#include "impresion/imprenta.h"
#include "pagina.h"
#include "senales.h"
#include "puente.h"
#include "rescate.h"
#include "respaldo.h"
#include "restaurar.h"
#include "volcado.h"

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
  if (sinAbrir_) return;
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
      apertura_(QtConcurrent::run(
          [this, ruta = rutaAlmacen(), limite = limiteAlmacen()] { return abrirAparte(ruta, limite); })),
      perfil_(perfilEnEspanol(perfilWeb, this)),
      vista_(new QWebEngineView(this)),
      canal_(new QWebChannel(this)),
      puente_(new Puente(this)),
      imprenta_(new impresion::Imprenta(vista_, this)),
      enlace_(new servidor::Enlace(
          almacen_, [this](const QString& script) { vista_->page()->runJavaScript(script); }, this)) {
  setWindowTitle(kTitulo);
  resize(kAnchoInicial, kAltoInicial);
  setMinimumSize(kAnchoMinimo, kAltoMinimo);  // mostrar() lowers it on a smaller screen

  auto* archivos = new ArchivosApp(perfil_);
  volcado_ = new VolcadoEnPartes([this] { return almacen_.volcado(VolcadoEnPartes::kCabecera); }, this);
  archivos->servirAlmacen(volcado_);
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
  limpiarEscriturasSueltas();
  registrarCopias(*puente_);
  registrarCarpeta(*puente_, carpetaCifrada_, this);
  registrarExportar(*puente_, this);
  registrarImpresion();
  cerrarAlTerminar(this);
  // The page's commands wait for the store, which is opened aside meanwhile.
  puente_->retener();
  auto* vigia = new QFutureWatcher<Abierto>(this);
  connect(vigia, &QFutureWatcherBase::finished, this, [this, vigia] {
    vigia->deleteLater();
    alAbrirse();
  });
  vigia->setFuture(apertura_);
  registrarAlmacen(*puente_, almacen_);
  registrarRespaldos(*puente_, almacen_, this);
  registrarRestaurar(*puente_, almacen_, carpetaCifrada_);
  enlace_->registrar(*puente_);
  canal_->registerObject("bridge", puente_);
  pagina->setWebChannel(canal_);
  vista_->setPage(pagina);
  vista_->setContextMenuPolicy(Qt::NoContextMenu);
  setCentralWidget(vista_);

  // The page's process gone while closing (a logout ends them all): the host writes
  // the last copies alone, at once.
  connect(pagina, &QWebEnginePage::renderProcessTerminated, this, [this] {
    paginaViva_ = false;
    if (!esperandoCopia_ || copiaFinalHecha_) return;
    escribirUltimo({}, {}, {}, {});
    terminarCierre();
  });
  connect(vista_, &QWebEngineView::loadStarted, this, [this] { enlace_->paginaRecargando(); });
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
  vista_->load(QUrl(kInicio));
}

// On a worker thread, before the window is even shown: the store read whole and
// checked, what the last close could not keep taken in, and the page's first dump
// built, so that the window's thread only hands it over. A damaged store is left as
// it is for the owner to choose.
Ventana::Abierto Ventana::abrirAparte(const QString& ruta, qint64 limite) {
  Abierto r;
  if (!almacen_.abrir(ruta, limite, &r.error)) {
    if (r.error.isEmpty()) r.error = "error desconocido";
    return r;
  }
  if (almacen_.danos().hay()) return r;
  tomarPendientes(almacen_);
  // The first screen goes out before the dump is built.
  QMetaObject::invokeMethod(
      this, [this, p = almacen_.portada()] { volcado_->portadaLista(p); }, Qt::QueuedConnection);
  r.volcado = almacen_.volcado(VolcadoEnPartes::kCabecera);
  almacen_.soltarTextos();  // the page has them now, and the file
  return r;
}

void Ventana::alAbrirse() {
  if (abierto_) return;
  abierto_ = true;
  Abierto r = apertura_.takeResult();
  volcado_->portadaLista(std::nullopt);  // none, unless it went out already
  if (!r.error.isEmpty()) {
    // Without its data the program cannot start.
    emit falloAlIniciar("no se pudo abrir el almacén: " + r.error);
    return;
  }
  if (almacen_.danos().hay()) {
    if (!atenderDanos(almacen_, this)) {
      // The owner left at the damage box: nothing is written, no copy made, and
      // the page never got the data.
      sinAbrir_ = true;
      copiaFinalHecha_ = true;
      QCoreApplication::exit(0);
      return;
    }
    tomarPendientes(almacen_);  // what the last close could not keep
  }
  volcado_->listo(std::move(r.volcado));
  puente_->soltar();
  enlace_->arrancar();
}

Ventana::~Ventana() {
  // The store's opening aside uses members that go below (a future whose result
  // was taken is over, and cannot be waited for).
  if (apertura_.isValid()) apertura_.waitForFinished();
  // The exchange with the shop's server and work still running aside (a store
  // commit, a file) use members that go below.
  enlace_->parar();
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
  if (!abierto_) {
    // Closed while the store was still being opened: the page has changed nothing,
    // and there is nothing to write.
    if (apertura_.isValid()) apertura_.waitForFinished();
    abierto_ = true;
    copiaFinalHecha_ = true;
  }
  if (copiaFinalHecha_) {
    QMainWindow::closeEvent(evento);
    return;
  }
  evento->ignore();
  if (esperandoCopia_) return;
  esperandoCopia_ = true;
  if (!paginaViva_) {
    escribirUltimo({}, {}, {}, {});
    return terminarCierre();
  }
  // A page that does not answer in time (or whose process is gone) leaves the last
  // copies to the host alone.
  QTimer::singleShot(kEsperaCopiaFinalMs, this, [this] {
    if (copiaFinalHecha_) return;
    escribirUltimo({}, {}, {}, {});
    terminarCierre();
  });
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
    const QVariantMap cierre = v.toMap();
    if (copiaFinalHecha_) return;
    // A page that could not say (it never got going): nothing of its own to write.
    if (cierre.isEmpty()) return terminarCierre();
    const QJsonDocument ops = QJsonDocument::fromJson(cierre.value("ops").toString().toUtf8());
    const QVariantMap copia = cierre.value("copia").toMap();
    QStringList podar;
    for (const QVariant& viejo : cierre.value("podar").toList()) podar << viejo.toString();
    // The next start's first screen goes with those changes (a few kilobytes).
    QByteArray portada = cierre.value("portada").toString().toUtf8();
    if (portada.size() > (1 << 20)) portada.clear();
    escribirUltimo(ops.array(), nombreSeguro(copia.value("nombre").toString()), copia.value("ts").toString().toUtf8(),
                   podar, portada);
    terminarCierre();
  });
}

// From here the host writes the page's last word itself: its last changes, and the
// backup and folder copy of that moment. When the page cannot answer (a logout ends
// every process of the session at once, the page's too), the store already holds
// every batch it confirmed, and the copies are made from it under a name of this
// moment, in the page's own form.
void Ventana::escribirUltimo(const QJsonArray& ops, QString nombre, QByteArray marca, const QStringList& podar,
                             const QByteArray& portada) {
  // A batch or a backup still on its way over the bridge is older than that and
  // must not land after it (a backup of the same second would replace the last one);
  // the last changes cover every batch not yet confirmed, so such a batch is answered
  // as kept.
  puente_->registrar("store_apply", [](const QJsonObject& a) {
    QJsonArray hechas;
    for (qsizetype i = 0, n = a.value("ops").toArray().size(); i < n; ++i) hechas.append(true);
    return Respuesta::exito(hechas);
  });
  puente_->registrar("backup_write", [](const QJsonObject&) { return Respuesta::exito(); });
  puente_->registrar("backup_make", [](const QJsonObject&) { return Respuesta::exito(); });
  // A copy still being written aside finishes before the last one is written.
  puente_->esperarTrabajo(kEsperaCopiaFinalMs);
  if (!ops.isEmpty()) almacen_.aplicar(ops, false, portada.isEmpty() ? nullptr : &portada);
  if (nombre.isEmpty()) {
    const qint64 ahora = QDateTime::currentMSecsSinceEpoch();
    nombre = nombreDeCopia(QDateTime::fromMSecsSinceEpoch(ahora));
    marca = QByteArray::number(ahora);
  }
  // What the store refused (a full disk) waits beside it for the next start.
  const bool pendientes = guardarPendientes(almacen_);
  // The backup of this moment, written from the store that now holds everything.
  const auto datos = almacen_.instantanea();
  if (datos.empty()) return;
  const bool copia =
      QDir().mkpath(carpetaCopias()) &&
      escribirRespaldo(almacen_, datos, carpetaCopias() + "/" + nombre, FormatoRespaldo::copia, marca).ok;
  if (copia)
    for (const QString& viejo : podar) backupDelete(viejo);
  // The owner's folder gets the same last state, encrypted, when the passphrase was
  // given this run: the page's own folder copy may be seconds behind.
  const bool cifrada =
      !carpetaCifrada_.claveGuardada().isEmpty() &&
      carpetaCifrada_.copiaAlCerrar(nombre, textoDeRespaldo(almacen_, datos, FormatoRespaldo::copia, marca)).ok;
  if (!pendientes && !copia && !cifrada)
    avisarError(this,
                "No se pudieron guardar tus últimos cambios: el disco está lleno. Libera espacio y vuelve a "
                "escribirlos al abrir el programa.");
}

void Ventana::terminarCierre() {
  if (copiaFinalHecha_) return;
  copiaFinalHecha_ = true;
  // A box still open (the page's alert that the store is full, say) would keep its
  // own loop turning, and the program from ending: everything is written by now.
  for (int i = 0; i < 8; ++i) {
    auto* caja = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!caja) break;
    caja->reject();
  }
  close();
}

void Ventana::changeEvent(QEvent* evento) {
  QMainWindow::changeEvent(evento);
  if (evento->type() == QEvent::WindowStateChange && isMinimized())
    vista_->page()->runJavaScript("window.dispatchEvent(new Event('vora-oculta'))");
}

// The page prints over the bridge, never with window.print(): the engine would hold
// the page's script (and its saving) for as long as a print dialog stays open.
void Ventana::registrarImpresion() {
  puente_->registrarDiferido("print_job",
                             [this](const QJsonObject& a, Responder fin) { imprenta_->imprimir(a, std::move(fin)); });
  puente_->registrar("printers_list", [this](const QJsonObject&) { return Respuesta::exito(imprenta_->vista()); });
  puente_->registrar("printers_set", [this](const QJsonObject& a) {
    if (!imprenta_->elegir(a.value("tipo").toString(), a.value("impresora").toString()))
      return Respuesta::falla("No se pudo elegir esa impresora.");
    return Respuesta::exito(imprenta_->vista());
  });
  const auto tipo = conForma("recibo|etiqueta");
  puente_->forma("print_job", {{"tipo", Tipo::texto, false, tipo},
                               {"ancho", Tipo::numero, true, entre(1, 999)},
                               {"alto", Tipo::numero, false, entre(0, 999)},
                               {"largo", Tipo::numero, false, entre(0, 99999)},
                               {"titulo", Tipo::texto, false, conForma(".{0,200}")},
                               {"elegir", Tipo::booleano, false}});
  puente_->forma("printers_set",
                 {{"tipo", Tipo::texto, true, tipo}, {"impresora", Tipo::texto, true, conForma(".{0,500}")}});
}

}  // namespace vora::host
