#pragma once
// The app's own scheme: serves the embedded, compressed app files by path, GET
// only, nothing outside them.

#include <QWebEngineUrlSchemeHandler>
#include <functional>
#include <optional>

namespace vora::host {

class VolcadoEnPartes;

// Must run before the application object exists.
void registrarEsquema();

class ArchivosApp : public QWebEngineUrlSchemeHandler {
  Q_OBJECT
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override;

  // The resource behind a request path, or an empty string when there is none.
  static QString recurso(const QString& ruta);
  // Whether an address is the program's own (vora://app/…).
  static bool deLaApp(const QUrl& url);

  // "/almacen.bin?desde=N": the store's values for the page's start, as bytes (no
  // text conversions on the way: a store of megabytes loads in a blink), in pieces.
  void servirAlmacen(VolcadoEnPartes* volcado) { volcado_ = volcado; }
  // "/fotos/<hash>": a kept image's data URL (nothing when there is none).
  void servirFotos(std::function<std::optional<QByteArray>(const QByteArray&)> foto) { foto_ = std::move(foto); }

 private:
  VolcadoEnPartes* volcado_ = nullptr;
  std::function<std::optional<QByteArray>(const QByteArray&)> foto_;
};

}  // namespace vora::host
