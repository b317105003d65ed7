#pragma once
// The app's own scheme: serves the embedded, compressed app files by path, GET
// only, nothing outside them.

#include <QWebEngineUrlSchemeHandler>

namespace vora::host {

// Must run before the application object exists.
void registrarEsquema();

class ArchivosApp : public QWebEngineUrlSchemeHandler {
  Q_OBJECT
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override;

  // The resource behind a request path, or an empty string when there is none.
  static QString recurso(const QString& ruta);
};

}  // namespace vora::host
