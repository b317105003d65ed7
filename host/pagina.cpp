#include "pagina.h"

#include <QDesktopServices>
#include <QTimer>
#include <QWebEngineView>

#include "dialogos.h"
#include "esquema.h"
#include "identidad.h"

namespace vora::host {

bool Pagina::abrirFuera(const QUrl& url) {
  if (url.scheme() != "http" && url.scheme() != "https") return false;
  return QDesktopServices::openUrl(url);
}

void Pagina::javaScriptAlert(const QUrl&, const QString& mensaje) { avisar(QWebEngineView::forPage(this), mensaje); }

bool Pagina::javaScriptConfirm(const QUrl&, const QString& pregunta) {
  return preguntar(QWebEngineView::forPage(this), pregunta);
}

QStringList Pagina::chooseFiles(FileSelectionMode modo, const QStringList&, const QStringList& tipos) {
  const bool respaldo = tipos.contains(".json") || tipos.contains("application/json");
  return elegirParaAbrir(QWebEngineView::forPage(this), modo == FileSelectOpenMultiple,
                         respaldo ? TipoArchivo::Respaldo : TipoArchivo::Otro);
}

bool Pagina::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
  // The window never leaves the program, and nothing it navigates to is handed out:
  // addresses outside go only through a new window (abrirFuera, on a click).
  return ArchivosApp::deLaApp(url);
}

namespace {

constexpr int kVidaMaximaMs = 3000;

// A page that never shows: it catches the address a new window would open and
// hands it to the system, then goes away.
class PaginaDeSalida : public QWebEnginePage {
 public:
  PaginaDeSalida(QWebEngineProfile* perfil, QObject* padre) : QWebEnginePage(perfil, padre) {
    // A window that never navigates (about:blank, a scheme the engine keeps to
    // itself) must not stay alive unseen.
    QTimer::singleShot(kVidaMaximaMs, this, &QObject::deleteLater);
  }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    Pagina::abrirFuera(url);
    deleteLater();
    return false;
  }
};

}  // namespace

QWebEnginePage* Pagina::createWindow(WebWindowType) { return new PaginaDeSalida(profile(), this); }

}  // namespace vora::host
