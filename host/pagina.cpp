#include "pagina.h"

#include <QDesktopServices>
#include <QMessageBox>

#include "identidad.h"

namespace vora::host {

bool Pagina::abrirFuera(const QUrl& url) {
  if (url.scheme() != "http" && url.scheme() != "https") return false;
  return QDesktopServices::openUrl(url);
}

void Pagina::javaScriptAlert(const QUrl&, const QString& mensaje) {
  QMessageBox::information(nullptr, kProducto, mensaje);
}

bool Pagina::javaScriptConfirm(const QUrl&, const QString& pregunta) {
  return QMessageBox::question(nullptr, kProducto, pregunta, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool Pagina::acceptNavigationRequest(const QUrl& url, NavigationType tipo, bool principal) {
  if (url.scheme() == kEsquema) return true;
  if (principal && tipo == NavigationTypeLinkClicked) abrirFuera(url);
  return false;
}

namespace {

// A page that never shows: it catches the address a new window would open and
// hands it to the system, then goes away.
class PaginaDeSalida : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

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
