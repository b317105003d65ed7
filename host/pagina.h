#pragma once
// The app's page: modal boxes for the page's alerts and questions, and links to
// other addresses handed to the system instead of navigating the app window.

#include <QWebEnginePage>

namespace vora::host {

class Pagina : public QWebEnginePage {
  Q_OBJECT
 public:
  Pagina(QWebEngineProfile* perfil, QObject* padre);

  // Only http and https leave the program, and only to the system's browser.
  static bool abrirFuera(const QUrl& url);

 protected:
  void javaScriptAlert(const QUrl& origen, const QString& mensaje) override;
  bool javaScriptConfirm(const QUrl& origen, const QString& pregunta) override;
  QStringList chooseFiles(FileSelectionMode modo, const QStringList& antes, const QStringList& tipos) override;
  bool acceptNavigationRequest(const QUrl& url, NavigationType tipo, bool principal) override;
  QWebEnginePage* createWindow(WebWindowType tipo) override;
};

}  // namespace vora::host
