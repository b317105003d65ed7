#include "esquema.h"

#include <QBuffer>
#include <QFile>
#include <QUrlQuery>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "fotos.h"
#include "identidad.h"
#include "volcado.h"

namespace vora::host {

void registrarEsquema() {
  QWebEngineUrlScheme esquema(kEsquema);
  esquema.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  // CorsEnabled lets the page's own requests (the store's dump) reach the scheme.
  esquema.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                   QWebEngineUrlScheme::LocalAccessAllowed | QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(esquema);
}

bool ArchivosApp::deLaApp(const QUrl& url) { return url.scheme() == kEsquema && url.host() == kHostApp; }

QString ArchivosApp::recurso(const QString& ruta) {
  if (ruta == "/" || ruta.isEmpty()) return ":/app/index.html";
  // Qt's own channel script, which the page loads only inside this program.
  if (ruta == "/qwebchannel.js") return ":/qtwebchannel/qwebchannel.js";
  if (!ruta.startsWith('/') || ruta.contains("..") || ruta.contains('\\') || ruta.contains(':')) return {};
  QString r = ":/app" + ruta;
  return QFile::exists(r) ? r : QString();
}

namespace {

QByteArray tipo(const QString& ruta) {
  if (ruta.endsWith(".html")) return "text/html";
  if (ruta.endsWith(".js")) return "text/javascript";
  if (ruta.endsWith(".css")) return "text/css";
  if (ruta.endsWith(".woff2")) return "font/woff2";
  if (ruta.endsWith(".wasm")) return "application/wasm";
  if (ruta.endsWith(".png")) return "image/png";
  if (ruta.endsWith(".svg")) return "image/svg+xml";
  return "application/octet-stream";
}

}  // namespace

void ArchivosApp::requestStarted(QWebEngineUrlRequestJob* job) {
  if (job->requestMethod() != "GET" || !deLaApp(job->requestUrl())) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  if (job->requestUrl().path() == "/almacen.bin" && volcado_) {
    // Only the program's own page may read the data.
    bool numero = false;
    const qint64 desde = QUrlQuery(job->requestUrl()).queryItemValue("desde").toLongLong(&numero);
    if (!deLaApp(job->initiator()) || !numero) {
      job->fail(QWebEngineUrlRequestJob::RequestDenied);
      return;
    }
    volcado_->pedir(job, desde);
    return;
  }
  if (job->requestUrl().path() == "/portada.json" && volcado_) {
    if (!deLaApp(job->initiator())) {
      job->fail(QWebEngineUrlRequestJob::RequestDenied);
      return;
    }
    volcado_->pedirPortada(job);
    return;
  }
  if (job->requestUrl().path().startsWith("/fotos/") && foto_ && deLaApp(job->initiator())) {
    // An order's photo: the same for a hash for ever, so the engine may keep it.
    const QByteArray hash = job->requestUrl().path().mid(7).toLatin1();
    const auto url = foto_(hash);
    const auto imagen = url ? fotos::decodificar(*url) : std::nullopt;
    if (!imagen) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    auto* cuerpo = new QBuffer(job);
    cuerpo->setData(imagen->second);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // Served as what its bytes are, and nothing in it may run or load.
    job->setAdditionalResponseHeaders(
        {{"Content-Security-Policy", "default-src 'none'"}, {"X-Content-Type-Options", "nosniff"}});
#endif
    job->reply(imagen->first, cuerpo);
    return;
  }
  const QString r = recurso(job->requestUrl().path());
  QFile archivo(r);
  if (r.isEmpty() || !archivo.open(QIODevice::ReadOnly)) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  auto* cuerpo = new QBuffer(job);
  cuerpo->setData(archivo.readAll());
  job->reply(tipo(r), cuerpo);
}

}  // namespace vora::host
