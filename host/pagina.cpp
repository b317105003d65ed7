#include "pagina.h"

#include <QDesktopServices>
#include <QTimer>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineView>

#include "dialogos.h"
#include "esquema.h"
#include "identidad.h"

namespace vora::host {

Pagina::Pagina(QWebEngineProfile* perfil, QObject* padre) : QWebEnginePage(perfil, padre) {
  // A new window's address goes to the system (abrirFuera), and only on a click or
  // a key of the owner's: a script that opens windows on its own opens none.
  connect(this, &QWebEnginePage::newWindowRequested, this, [](QWebEngineNewWindowRequest& pedido) {
    if (pedido.isUserInitiated()) abrirFuera(pedido.requestedUrl());
  });
  // A navigation the engine decides without asking (about:blank) must not leave the
  // window blank: the app comes back, its data safe in the store.
  connect(this, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
    if (!url.isEmpty() && !ArchivosApp::deLaApp(url)) QTimer::singleShot(0, this, [this] { load(QUrl(kInicio)); });
  });
}

bool Pagina::abrirFuera(const QUrl& url) {
  if (url.scheme() != "http" && url.scheme() != "https") return false;
  return QDesktopServices::openUrl(url);
}

void Pagina::javaScriptAlert(const QUrl&, const QString& mensaje) { avisar(QWebEngineView::forPage(this), mensaje); }

bool Pagina::javaScriptConfirm(const QUrl&, const QString& pregunta) {
  return preguntar(QWebEngineView::forPage(this), pregunta);
}

QStringList Pagina::chooseFiles(FileSelectionMode modo, const QStringList&, const QStringList& tipos) {
  return elegirParaAbrir(QWebEngineView::forPage(this), modo == FileSelectOpenMultiple, tipoPorAceptados(tipos));
}

bool Pagina::acceptNavigationRequest(const QUrl& url, NavigationType, bool principal) {
  // The window never leaves the program, and nothing it navigates to is handed out:
  // addresses outside go only through a new window (abrirFuera, on a click). The
  // window itself shows only the app's page: never the store's dump or a photo as
  // a document (which the engine would offer to save).
  if (!ArchivosApp::deLaApp(url)) return false;
  if (!principal) return true;
  const QString ruta = url.path();
  return ruta.isEmpty() || ruta == "/" || ruta == "/index.html";
}

// No window of its own is ever made: the engine then asks through
// newWindowRequested, where the address goes to the system on a click.
QWebEnginePage* Pagina::createWindow(WebWindowType) { return nullptr; }

}  // namespace vora::host
