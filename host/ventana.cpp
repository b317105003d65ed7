#include "ventana.h"

#include <QPrintDialog>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "esquema.h"
#include "identidad.h"
#include "pagina.h"
#include "puente.h"

namespace vora::host {

Ventana::Ventana(const QString& perfilWeb, QWidget* parent)
    : QMainWindow(parent),
      perfil_(new QWebEngineProfile(perfilWeb, this)),
      vista_(new QWebEngineView(this)),
      canal_(new QWebChannel(this)),
      puente_(new Puente(this)) {
  setWindowTitle(kTitulo);
  resize(kAnchoInicial, kAltoInicial);
  setMinimumSize(kAnchoMinimo, kAltoMinimo);

  perfil_->installUrlSchemeHandler(kEsquema, new ArchivosApp(perfil_));
  perfil_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  auto* pagina = new Pagina(perfil_, vista_);
  pagina->settings()->setAttribute(QWebEngineSettings::LocalStorageEnabled, true);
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
  connect(vista_, &QWebEngineView::printRequested, this, &Ventana::imprimir);
  connect(vista_, &QWebEngineView::printFinished, this, [this](bool) { impresionTerminada(); });
  vista_->load(QUrl(kInicio));
}

Ventana::~Ventana() {
  // The page must go before the profile it belongs to.
  delete vista_;
  delete perfil_;
}

void Ventana::imprimir() {
  if (imprimiendo_) {
    ++pendientes_;  // waits its turn instead of being lost
    return;
  }
  imprimiendo_ = true;
  QPrintDialog dialogo(&impresora_, this);
  if (dialogo.exec() != QDialog::Accepted) {
    impresionTerminada();
    return;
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
