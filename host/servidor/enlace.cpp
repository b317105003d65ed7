/*
 * Runs the exchange with the shop's server in a thread of its own and ties it to the page's
 * commands. Quick commands answer at once and queue calls to the Sincronia object; slow ones
 * return a Trabajo that holds the long part. Joining follows one path: parar stops the present
 * exchange, unirse connects, settles whose data stay and saves the connection, and empezar starts
 * the new exchange. sincronia_ and datos_ are set and cleared together, so a non-null sincronia_
 * means datos_ has a value.
 */
#include "servidor/enlace.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

#include "copias.h"
#include "fotos.h"
#include "respaldo.h"
#include "servidor/ajustes_servidor.h"
#include "servidor/almacen_servidor.h"
#include "servidor/codigo.h"
#include "servidor/propio.h"
#include "servidor/sincronia.h"
#include "store/claves.h"

namespace vora::host::servidor {

namespace {
constexpr int kEsperaAlCerrarMs = 3000;
}

Enlace::Enlace(Almacen& almacen, std::function<void(const QString&)> alaPagina, QObject* padre)
    : QObject(padre), almacen_(almacen), alaPagina_(std::move(alaPagina)) {
  hilo_.setObjectName("servidor");
}

Enlace::~Enlace() { parar(); }

void Enlace::arrancar() {
  if (const auto d = datosGuardados()) empezar(*d);
}

void Enlace::empezar(const DatosServidor& d) {
  // A start also serves as a restart: the old exchange must be gone before its pointer is replaced
  // and the same QThread is started again.
  parar();
  datos_ = d;
  const QString raiz = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  // The last argument is the data folder only when this PC holds the shop's server, and an empty
  // text otherwise.
  sincronia_ = new Sincronia(almacen_, d, carpetaServidor(), hayServidorPropio(raiz) ? raiz : QString());
  sincronia_->moveToThread(&hilo_);
  // The object lives in hilo_, so its deletion is left to that thread as it finishes; nothing here
  // deletes it directly.
  connect(&hilo_, &QThread::finished, sincronia_, &QObject::deleteLater);
  // With this as context the lambdas run in this object's thread even when the signal comes from
  // hilo_, which alaPagina_ needs.
  connect(sincronia_, &Sincronia::paraLaPagina, this,
          [this](const QByteArray& detalle) { aLaPagina("vora-servidor", detalle); });
  connect(sincronia_, &Sincronia::cambioDeEstado, this, [this](const QJsonObject& e) {
    aLaPagina("vora-servidor-estado", QJsonDocument(e).toJson(QJsonDocument::Compact));
  });
  hilo_.start();
  // Queued, so it runs inside hilo_ once its event loop turns, not in the caller's thread.
  QMetaObject::invokeMethod(sincronia_, &Sincronia::empezar, Qt::QueuedConnection);
}

void Enlace::parar() {
  if (!sincronia_) return;
  // Waits until detener has finished in hilo_, so it must not be called from that thread: it would
  // wait for itself. Only then is the event loop told to quit.
  QMetaObject::invokeMethod(sincronia_, &Sincronia::detener, Qt::BlockingQueuedConnection);
  hilo_.quit();
  hilo_.wait(kEsperaAlCerrarMs);
  sincronia_ = nullptr;  // deleted with its thread's end
  datos_.reset();
}

void Enlace::paginaRecargando() {
  if (sincronia_) QMetaObject::invokeMethod(sincronia_, &Sincronia::paginaFuera, Qt::QueuedConnection);
}

void Enlace::aLaPagina(const char* evento, const QByteArray& detalle) {
  // detalle is pasted in as a JavaScript expression, so it must be valid JSON. Both texts go in
  // one arg call, so a "%1" inside the data is not taken for a placeholder.
  alaPagina_(QString("window.dispatchEvent(new CustomEvent('%1', {detail: %2}))")
                 .arg(QString::fromLatin1(evento), QString::fromUtf8(detalle)));
}

// Joining: a server without the shop's data takes this PC's (the first PC); one that
// has them gives them to this PC, whose own data are kept first in a backup file.
Respuesta Enlace::unirse(const DatosServidor& d) {
  AlmacenServidor s;
  QString error;
  if (!s.abrir(d, carpetaServidor(), &error)) return Respuesta::falla(error);
  const auto textos = s.cargar(&error);
  if (!textos) return Respuesta::falla(error);
  bool conDatos = false;
  // Only keys with the shop's prefix count as data: a server that holds nothing else is treated as
  // new.
  for (const auto& [k, t] : *textos) conDatos = conDatos || k.startsWith(claves::kPrefijo);
  // One of the two calls runs, by conDatos. olvidarVistos is given no error text to fill, so its
  // failure gets the general sentence.
  if (conDatos ? !copiarDelServidor(almacen_, s, *textos, &error) : !almacen_.olvidarVistos())
    return Respuesta::falla(error.isEmpty() ? "No se pudo guardar la unión con el servidor en este equipo." : error);
  // Saved only after the data were settled, so a join that fails earlier leaves the previous
  // server's data for unirseOVolver to find.
  if (!guardarDatos(d)) return Respuesta::falla("No se pudo guardar la unión con el servidor en este equipo.");
  // Posted to this object's thread, where the exchange is created and its thread started. d is
  // captured by value because the call can run after unirse has returned.
  QMetaObject::invokeMethod(
      this, [this, d] { empezar(d); }, Qt::QueuedConnection);
  // recargar is true only when the server's data came into this PC, so the page has something new
  // to read.
  return Respuesta::exito(QJsonObject{{"recargar", conDatos}});
}

// A join that failed leaves this PC with the server it had (if any), as it was.
Respuesta Enlace::unirseOVolver(const std::optional<DatosServidor>& d, const QString& error) {
  // An empty d means an earlier step already failed and error holds its reason. The callers have
  // run parar by now, so after a failure the saved server has to be started again.
  Respuesta r = d ? unirse(*d) : Respuesta::falla(error);
  if (!r.ok)
    if (const auto antes = datosGuardados()) QMetaObject::invokeMethod(this, [this, a = *antes] { empezar(a); });
  return r;
}

void Enlace::registrar(Puente& puente) {
  // Starts from the answer for no server; the exchange's state then replaces the values with the
  // same key. estado() is called directly from here, not through the queue, so it must tolerate
  // hilo_ working meanwhile.
  puente.registrar("server_state", [this](const QJsonObject&) {
    QJsonObject r{{"usado", sincronia_ != nullptr}, {"conectado", false}, {"error", ""}};
    if (sincronia_) {
      const QJsonObject e = sincronia_->estado();
      for (auto it = e.begin(); it != e.end(); ++it) r.insert(it.key(), it.value());
      r.insert("host", datos_->host);
      r.insert("base", datos_->base);
      r.insert("usuario", datos_->usuario);
    }
    return Respuesta::exito(r);
  });
  puente.registrar("server_hello", [this](const QJsonObject&) {
    if (sincronia_) QMetaObject::invokeMethod(sincronia_, &Sincronia::paginaLista, Qt::QueuedConnection);
    // paginaLista is only queued above, so the state returned may be from before it ran.
    return Respuesta::exito(sincronia_ ? sincronia_->estado() : QJsonObject{{"usado", false}});
  });
  puente.registrar("server_taken", [this](const QJsonObject& a) {
    const qint64 marca = a.value("marca").toInteger();
    if (sincronia_) QMetaObject::invokeMethod(sincronia_, [s = sincronia_, marca] { s->tomado(marca); });
    return Respuesta::exito();
  });
  puente.registrarLento("server_reload", [this](const QJsonObject& a) -> Trabajo {
    return [s = sincronia_, marca = a.value("marca").toInteger()] {
      return Respuesta::exito(s ? s->escribirRecarga(marca) : false);
    };
  });
  puente.registrarLento("server_number", [this](const QJsonObject& a) -> Trabajo {
    return [s = sincronia_, minimo = a.value("minimo").toInteger()] {
      const auto n = s ? s->numero(minimo) : std::nullopt;
      // A JSON number is a double, exact for whole numbers up to 2^53. Null stands for no server
      // joined or no number obtained.
      return Respuesta::exito(n ? QJsonValue(static_cast<double>(*n)) : QJsonValue());
    };
  });
  puente.registrarLento("server_join", [this](const QJsonObject& a) -> Trabajo {
    // The code is checked before parar, so a mistyped one leaves the running exchange untouched.
    const auto d = datosDeCodigo(a.value("codigo").toString());
    if (!d)
      return [] {
        return Respuesta::falla(
            "Ese código no está completo o tiene un error. Cópialo otra vez desde el equipo del servidor.");
      };
    parar();
    return [this, d = *d] { return unirseOVolver(d); };
  });
  puente.registrarLento("server_name", [this](const QJsonObject& a) -> Trabajo {
    DatosServidor d;
    d.host = a.value("host").toString().trimmed();
    d.puerto = a.value("puerto").toInt(5432);
    d.base = a.value("base").toString().trimmed();
    d.usuario = a.value("usuario").toString().trimmed();
    // Not trimmed like the other fields, since spaces can be part of a password.
    d.clave = a.value("clave").toString();
    parar();
    return [this, d]() mutable {
      QString error;
      // Must come before the join: abrir refuses data without a certificate, and what is fetched
      // here is what it then pins.
      const auto cert = certificadoDelServidor(d, &error);
      if (!cert) return unirseOVolver(std::nullopt, error);
      d.certificado = *cert;
      return unirseOVolver(d);
    };
  });
  puente.registrar("server_code", [this](const QJsonObject&) {
    if (!datos_) return Respuesta::falla("sin servidor");
    // A copy, so the address put in for the other PCs does not change the one this PC uses.
    DatosServidor d = *datos_;
    // This PC's own server is reached by the others at its address on the shop's network.
    if (hayServidorPropio(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)))
      d.host = direccionEnLaRed();
    return Respuesta::exito(codigoDeConexion(d));
  });
  puente.registrarLento("server_create", [this](const QJsonObject&) -> Trabajo {
    parar();
    return [this] {
      QString error;
      const auto d =
          crearServidorPropio(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation), &error);
      // If the creation failed, d is empty and error has the reason, and the server used before is
      // started again.
      return unirseOVolver(d, error);
    };
  });
  puente.registrar("server_leave", [this](const QJsonObject&) {
    // Stops the exchange first, so it is not running while the saved connection is forgotten.
    parar();
    olvidarDatos();
    almacen_.olvidarVistos();
    return Respuesta::exito();
  });
  puente.forma("server_taken", {{"marca", Tipo::numero}});
  puente.forma("server_reload", {{"marca", Tipo::numero}});
  puente.forma("server_number", {{"minimo", Tipo::numero, false}});
  puente.forma("server_join", {{"codigo", Tipo::texto}});
  puente.forma("server_name", {{"host", Tipo::texto},
                               {"puerto", Tipo::numero, false},
                               {"base", Tipo::texto},
                               {"usuario", Tipo::texto},
                               {"clave", Tipo::texto}});
}

}  // namespace vora::host::servidor
