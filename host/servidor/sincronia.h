#pragma once
// The exchange between this PC's store and the shop's server, on a thread of its own
// (every call to the server blocks). This PC's store stays the copy the program works
// on: every batch the page keeps there is sent on to the server, and what another PC
// wrote comes to the page, which merges it with what it holds (unsent keystrokes
// included) and writes the result back in its own next batch. The host never changes
// a text behind the page's back, except for the keys the page reads anew (it asks for
// that, after sending what it had).
//
// While the server cannot be reached every batch stays in this PC's store, which
// notes which keys changed; once it is back, what it holds is compared with this PC's
// store, record by record: what this PC had seen (the versions its store keeps) tells
// what the other PCs wrote meanwhile, which is merged; the rest goes up.

#include <QElapsedTimer>
#include <atomic>
#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QTimer>
#include <map>
#include <memory>
#include <set>

#include "almacen.h"
#include "servidor/almacen_servidor.h"

namespace vora::host::servidor {

class Escucha;

// The shop's data as the server has them (`textos`, just read with cargar) written into
// this PC's store in place of its own, which go first into a backup file; photos the
// texts name come along, and every row counts as seen. False with why in `error`.
bool copiarDelServidor(Almacen& almacen, AlmacenServidor& servidor, const std::map<QString, QByteArray>& textos,
                       QString* error);

class Sincronia : public QObject {
  Q_OBJECT
 public:
  // `propio`: the data folder when this PC holds the shop's own server (started first).
  Sincronia(Almacen& almacen, DatosServidor datos, QString carpeta, QString propio = {});
  ~Sincronia() override;

  // What the page holding `marca`'s news asked for when it reads some keys anew: their
  // texts merged (the other PC's with this PC's, from what both had) and written into
  // this PC's store. Called from the page's queue, on another thread.
  bool escribirRecarga(qint64 marca);

  // The next order number from the server (nothing while it cannot be reached).
  // Called from another thread.
  std::optional<qint64> numero(qint64 minimo);

  // The state for the screens: {"conectado", "error"}.
  QJsonObject estado() const;

 public slots:
  void empezar();
  void detener();
  // Sends what this PC's store changed since the last send.
  void empujar();
  // The page listens (at its start, or after reading the store anew): what it may
  // not have taken in is told again.
  void paginaLista();
  void paginaFuera();
  // The page took the news of `marca` in, and the store holds its batch with them.
  void tomado(qint64 marca);

 signals:
  // The detail of the page's "vora-servidor" event.
  void paraLaPagina(const QByteArray& detalle);
  void cambioDeEstado(const QJsonObject& estado);

 private:
  void conectar();
  void perdida(const QString& error);
  void traer();
  // Another PC's rows of these keys (ids; "" for a key kept whole) to the page.
  void entregar(const std::map<QString, std::set<QByteArray>>& cambiados);
  // Another PC replaced the shop's data (a restore, an import): the page reads them all.
  void recargarTodo();
  void fijarEstado(bool conectado, const QString& error);
  std::vector<QString> retenidasAhora() const;
  // Order numbers set aside on this PC (kept in its store), for intakes while away.
  std::vector<qint64> reserva() const;
  void reponerReserva(qint64 minimo);
  std::optional<qint64> deLaReserva();
  QMutex cerrojoReserva_;  // the numbers set aside, taken from two threads

  Almacen& almacen_;
  DatosServidor datos_;
  QString carpeta_;
  QString propio_;
  AlmacenServidor servidor_;
  Escucha* escucha_ = nullptr;
  QTimer reintento_;
  std::atomic<bool> conectado_ = false;  // read by numero() on another thread
  bool pagina_ = false;                  // the page listens now
  bool vista_ = false;                   // it has listened before
  QElapsedTimer espera_;                 // since news went to the page
  qint64 marca_ = 0;
  // Keys sent to the page as news and not taken yet: none of their texts goes up
  // before the page's merge (it would write this PC's unmerged version over the
  // other's); and what the page takes, this PC has seen.
  std::map<QString, qint64> retenidas_;
  std::map<qint64, std::vector<Almacen::Visto>> entregados_;
  std::map<QString, std::set<QByteArray>> porEntregar_;  // found at connecting, before the page listens

  // Keys the page reads anew: the two texts to merge with this PC's, by mark.
  struct Recarga {
    QByteArray base, suyo;
    bool registros = false;
  };
  mutable QMutex cerrojo_;
  std::map<qint64, std::map<QString, Recarga>> recargas_;
  std::set<qint64> recargasTodo_;
  bool todoRetenido_ = false;  // nothing goes up before the page has read them
  QJsonObject estado_;
};

}  // namespace vora::host::servidor
