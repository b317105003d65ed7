#include "volcado.h"

#include <QBuffer>
#include <QTimer>
#include <QWebEngineUrlRequestJob>
#include <QtConcurrent>

#include "sistema.h"

namespace vora::host {

void VolcadoEnPartes::listo(QByteArray hecho) {
  listo_ = true;
  if (!hecho.isEmpty()) tener(std::move(hecho));
  auto esperando = std::move(esperando_);
  esperando_.clear();
  for (auto& [job, desde] : esperando)
    if (job) pedir(job, desde);
}

void VolcadoEnPartes::tener(QByteArray datos) {
  const auto n = static_cast<quint64>(datos.size() - kCabecera);
  for (int i = 0; i < kCabecera; ++i) datos[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  datos_ = std::make_shared<const QByteArray>(std::move(datos));
  servidas_.clear();
}

void VolcadoEnPartes::pedir(QWebEngineUrlRequestJob* job, qint64 desde) {
  // A first piece starts a new reading (a reload): the store as it is now.
  if (desde == 0 && listo_ && !haciendo_ && !datos_) {
    haciendo_ = true;
    auto futuro = QtConcurrent::run(hacer_);
    auto* vigia = new QFutureWatcher<QByteArray>(this);
    connect(vigia, &QFutureWatcherBase::finished, this, [this, vigia] {
      haciendo_ = false;
      vigia->deleteLater();
      listo(vigia->result());
    });
    vigia->setFuture(futuro);
  }
  if (!listo_ || haciendo_) {
    esperando_.emplace_back(job, desde);
    return;
  }
  responder(job, desde);
}

void VolcadoEnPartes::responder(QWebEngineUrlRequestJob* job, qint64 desde) {
  if (!datos_ || desde < 0 || desde >= datos_->size()) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  auto* cuerpo = new QBuffer(job);
  cuerpo->setData(datos_->mid(desde, kPieza));
  if (desde % kPieza == 0) servidas_.insert(desde);
  if (static_cast<qsizetype>(servidas_.size()) == (datos_->size() + kPieza - 1) / kPieza) {
    // Every piece has left: the host's copy of the store's megabytes goes back to the
    // system, on the next turn of the event loop (the buffer frees its bytes only
    // after it has signalled its end).
    datos_.reset();
    QObject::connect(cuerpo, &QObject::destroyed,
                     [] { QTimer::singleShot(0, [] { sistema::devolverMemoriaLibre(); }); });
  }
  job->reply("application/octet-stream", cuerpo);
}

void VolcadoEnPartes::portadaLista(std::optional<QByteArray> portada) {
  if (portadaLista_) return;
  portadaLista_ = true;
  portada_ = std::move(portada);
  auto esperando = std::move(esperandoPortada_);
  esperandoPortada_.clear();
  for (auto& job : esperando)
    if (job) pedirPortada(job);
}

void VolcadoEnPartes::pedirPortada(QWebEngineUrlRequestJob* job) {
  if (!portadaLista_) {
    esperandoPortada_.emplace_back(job);
    return;
  }
  if (!portada_) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  auto* cuerpo = new QBuffer(job);
  cuerpo->setData(*portada_);
  portada_.reset();  // the start's alone: a reload reads the store anew
  job->reply("application/json", cuerpo);
}

}  // namespace vora::host
