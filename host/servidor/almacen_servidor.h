#pragma once
// The shop's data on its PostgreSQL server, for the PCs that share it. The page's
// keys keep their texts byte for byte; on the server a list of records is one row per
// record with its version, any other key one row with its version, photos once each
// by hash. A batch is one transaction that writes only what changed since this PC
// last read it, and each row only if no other PC changed it meanwhile: a row changed
// first elsewhere stops the whole batch and is named, so nothing is ever overwritten
// unseen. After each commit the other PCs are told which keys changed (NOTIFY vora).

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "servidor/conexion.h"
#include "servidor/registros.h"

namespace vora::host::servidor {

inline constexpr char kCanal[] = "vora";

class AlmacenServidor {
 public:
  // Connects and readies the server: the program's tables are made on an empty
  // database; one that holds anything else is refused and nothing is written to it.
  bool abrir(const DatosServidor& d, const QString& carpeta, QString* error);
  bool abierto() const { return c_.abierta(); }

  // Every key's text, as this PC's own store would give it; what was read becomes
  // what the next batch is measured against.
  std::optional<std::map<QString, QByteArray>> cargar(QString* error);

  struct Choque {
    QString clave;
    QByteArray id;  // the record's id; empty for a key kept whole
    bool operator==(const Choque& o) const { return clave == o.clave && id == o.id; }
  };
  // A row's version as this PC now knows it (0: the row is gone).
  struct Escrito {
    QString clave;
    QByteArray id;  // empty for a key kept whole
    qint64 version = 0;
  };
  struct Resultado {
    bool ok = false;
    QString error;                  // the server failed (the batch was not kept)
    std::vector<Choque> choques;    // rows another PC changed first (the batch was not kept)
    std::vector<Escrito> escritos;  // what the batch wrote, removed or found already there
  };
  // Each key's new text (nothing: the key removed). The photos the texts refer to are
  // taken from `foto` when the server has not got them yet.
  using BuscarFoto = std::function<std::optional<QByteArray>(const QByteArray& hash)>;
  // What a key's new text changed of its last one, when known (the page's own
  // stretch): [desde, hasta) of the old text, of `largoViejo` bytes, was replaced. A
  // list of years of orders is then read only where it changed. "The old text" is the
  // last one this store read or had accepted: after a batch that was not kept, the
  // next one goes without its stretch (a text of another length is read whole anyway).
  struct Cambio {
    qsizetype desde = 0, hasta = 0, largoViejo = 0;
  };
  // `recarga`: the batch replaces the shop's data (a restore, an import): the other
  // PCs read them all anew (recargaPedida).
  Resultado aplicar(const std::map<QString, std::optional<QByteArray>>& cambios, const BuscarFoto& foto = {},
                    const std::map<QString, Cambio>& tramos = {}, bool recarga = false);
  // Whether another PC replaced the shop's data since this PC last asked (read with
  // each novedades).
  bool recargaPedida() { return std::exchange(recargaPedida_, false); }

  // What was written or removed on the server since the last read (cargar or this):
  // records with their text and version, keys kept whole, removals without a text
  // (the id "" for a whole key). A row may come twice, from two reads; its version
  // tells. Nothing here changes what this PC counts as seen.
  struct Novedad {
    QString clave;
    QByteArray id;
    std::optional<QByteArray> texto;
    qint64 version = 0;
  };
  std::optional<std::vector<Novedad>> novedades();

  // A key's rows as the server has them now: the records named (all of them, in
  // their order, when none is), or the one row of a key kept whole (id "").
  struct Fila {
    QByteArray id;
    QByteArray texto;
    qint64 version = 0;
  };
  struct Leido {
    bool registros = false;
    std::vector<Fila> filas;  // a record named that is not there is left out
  };
  std::optional<Leido> leer(const QString& clave, const std::vector<QByteArray>& ids = {});
  // The rows as they were at the versions this PC saw (the common ground of a merge;
  // nothing for a row never seen, or changed more than a month ago).
  std::optional<std::map<QByteArray, QByteArray>> vistas(const QString& clave, const std::vector<QByteArray>& ids);
  // A whole key's text as the server has it now (a list put together from its rows),
  // and as this PC last saw it.
  std::optional<QByteArray> texto(const QString& clave);
  std::optional<QByteArray> textoVisto(const QString& clave);
  // The version of a row this PC last saw (0 when never).
  qint64 versionVista(const QString& clave, const QByteArray& id) const;
  // Another PC's row, taken in by this PC (merged into its own): the next batch writes
  // over that version. Only for a row seen before, or a key kept whole.
  void tomar(const QString& clave, const QByteArray& id, const QByteArray& texto, qint64 version);
  // At a start: the version of a row this PC's own store holds (what it had seen when it
  // stopped), over what cargar read; 0: a row it never had, which it has not seen.
  void recordar(const QString& clave, const QByteArray& id, qint64 version);
  // Every row as this PC has seen it (id "" for a key's own row).
  std::vector<Escrito> versiones() const;

  // A photo the server keeps, by its hash.
  std::optional<QByteArray> foto(const QByteArray& hash);

  // The next order number, the same for no two PCs, and above `minimo` (the highest
  // this PC's store holds).
  std::optional<qint64> siguienteNumero(qint64 minimo = 0);
  // `n` numbers at once, set aside for the intakes made while the server cannot be reached.
  std::optional<std::vector<qint64>> reservarNumeros(int n, qint64 minimo = 0);

  // This PC's mark on what it tells the others (Escucha leaves its own news out).
  const QByteArray& equipo() const { return equipo_; }

 private:
  // A record as last seen: its version, where it stands, and a fingerprint of its
  // text (128 bits: not the text itself, which the local store holds already).
  struct Visto {
    qint64 version = 0;
    double pos = 0;
    std::pair<size_t, size_t> huella;
  };
  struct Clave {
    bool registros = false;
    qint64 version = 0;
    QByteArray texto;                     // a key kept whole
    std::map<QByteArray, Visto> filas;    // a list of records, by id
    std::vector<servidor::Tramo> tramos;  // where they stand in the list's last text, in its order
    qsizetype largo = 0;                  // that text's length
  };
  // What a batch leaves of a key once committed: the whole key anew, or (a change
  // read where it happened) the records put and taken out and the stretch of the
  // list's places that [desde, hasta) of them became.
  struct Nueva {
    Clave clave;
    bool entera = true;
    std::vector<QByteArray> quitadas;
    size_t desde = 0, hasta = 0;  // the old places replaced by clave.tramos
    qsizetype corrimiento = 0;    // how far the places after them moved
  };
  bool preparar(QString* error);
  bool escribirClave(const QString& clave, const QByteArray& texto, const Cambio* tramo, Nueva& nueva,
                     std::vector<Choque>& choques);
  // The records of `rs` written where they changed (each only at the version seen),
  // those of `antes` that are not among them taken out; positions between `posAntes`
  // and `posDespues`.
  bool insertarNuevos(const QByteArray& k, const QString& clave, const QByteArray& texto,
                      const std::vector<servidor::Tramo>& rs, const std::vector<double>& pos,
                      const std::vector<size_t>& nuevos, std::map<QByteArray, Visto>& filas,
                      std::vector<Choque>& choques);
  bool escribirRegistros(const QByteArray& k, const QString& clave, const QByteArray& texto,
                         const std::vector<servidor::Tramo>& rs, const std::map<QByteArray, Visto>& vistos,
                         const std::vector<QByteArray>& antes, double posAntes, double posDespues, Nueva& nueva,
                         std::vector<Choque>& choques);
  bool quitarClave(const QString& clave, std::vector<Choque>& choques);
  bool adoptar(const QByteArray& k, const QByteArray& id, const QByteArray& texto, bool registros, qint64& version,
               const QString& clave, std::vector<Choque>& choques);
  bool subirFotos(const QByteArray& texto, const BuscarFoto& foto, std::set<QByteArray>& subidas);

  Conexion c_;
  std::map<QString, Clave> vistas_;  // what this PC last read or wrote
  std::set<QByteArray> fotos_;       // hashes the server has
  QByteArray equipo_ = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
  QByteArray horizonte_;      // the oldest transaction still open at the last read
  std::set<qint64> propias_;  // this PC's own transactions since then (not news to it)
  QByteArray recarga_;        // the mark of the last batch that replaced the shop's data
  bool recargaPedida_ = false;
};

}  // namespace vora::host::servidor
