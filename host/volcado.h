#pragma once
// The store's values for the page's start ("/almacen.bin?desde=N"), in pieces: the
// page copies each into core's memory as it comes, so the page's script never holds
// a buffer of the whole store, and the host lets its own copy go once every piece
// has left (in whatever order they were asked for). The whole is 8 bytes of its length after them (little-endian), then
// the store's dump (Almacen::volcado).

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QWebEngineUrlRequestJob;

namespace vora::host {

class VolcadoEnPartes : public QObject {
 public:
  static constexpr qsizetype kCabecera = 8;
  static constexpr qsizetype kPieza = 16 << 20;

  // `hacer` builds the whole (header room included, left for this class to fill);
  // it runs on a worker thread.
  VolcadoEnPartes(std::function<QByteArray()> hacer, QObject* padre) : QObject(padre), hacer_(std::move(hacer)) {}

  // The store is open: the pieces asked for meanwhile are answered. `hecho` is the
  // whole when it was built already (at start, beside the opening).
  void listo(QByteArray hecho = {});
  // A page's request for the piece that starts at `desde`.
  void pedir(QWebEngineUrlRequestJob* job, qint64 desde);

  // "/portada.json": the first screen kept with the last batch (Almacen::portada),
  // for the start's page only, once; it is known as soon as the store is open and
  // checked, before the dump is built.
  void portadaLista(std::optional<QByteArray> portada);
  void pedirPortada(QWebEngineUrlRequestJob* job);

 private:
  void tener(QByteArray datos);
  void responder(QWebEngineUrlRequestJob* job, qint64 desde);

  std::function<QByteArray()> hacer_;
  bool listo_ = false;
  bool haciendo_ = false;
  std::shared_ptr<const QByteArray> datos_;
  std::set<qint64> servidas_;  // the pieces of datos_ that have left
  std::vector<std::pair<QPointer<QWebEngineUrlRequestJob>, qint64>> esperando_;
  bool portadaLista_ = false;
  std::optional<QByteArray> portada_;
  std::vector<QPointer<QWebEngineUrlRequestJob>> esperandoPortada_;
};

}  // namespace vora::host
