#pragma once
// The program's store on disk: one SQLite database in the per-user data folder,
// readable only by its owner. The page sends its changes in batches; a batch is
// one transaction, so after a crash every value is whole, old or new. A value that
// would pass the cap (or that the disk refuses) is not kept, and the page hears so.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "puente.h"

struct sqlite3;

namespace vora::host {

class Almacen {
 public:
  Almacen() = default;
  ~Almacen();
  Almacen(const Almacen&) = delete;
  Almacen& operator=(const Almacen&) = delete;

  // Opens the file, creating it (and its folder) private to the user; false with
  // the reason in `error` when it cannot be opened.
  bool abrir(const QString& ruta, qint64 limite, QString* error);
  bool abierto() const { return db_ != nullptr; }

  // Whether the values of the engine's own storage were already taken in once.
  bool migrado() const { return migrado_; }
  const std::map<QString, QByteArray>& valores() const { return valores_; }
  qint64 ocupado() const { return ocupado_; }

  // Every value for the page's start: one byte (1 when migrated), then for each
  // key its length (4 bytes, little-endian), the key, the value's length and the value.
  QByteArray volcado() const;

  // One batch of operations ({key, op: set|cambiar|del, …}), one transaction: for
  // each operation whether it was kept. Refused operations leave their key as it
  // was. Over the cap, an operation that does not make the store grow is kept, and
  // so is a whole batch that leaves it no larger. `entero`: all or nothing (an
  // import), every operation refused when one would be.
  // May run on a worker thread; the dump may be asked for meanwhile.
  std::vector<bool> aplicar(const QJsonArray& ops, bool entero = false);
  // The first start: takes the values it does not hold yet, and never again.
  bool migrar(const QJsonObject& valores);

 private:
  bool ejecutar(const char* sql);

  mutable QMutex cerrojo_;  // between aplicar on a worker thread and the dump
  sqlite3* db_ = nullptr;
  std::map<QString, QByteArray> valores_;
  qint64 ocupado_ = 0;  // bytes of keys and values
  qint64 limite_ = 0;
  bool migrado_ = false;
};

// The file, in the application data of "com.vora.taller".
QString rutaAlmacen();
// The cap in bytes: setting "almacen/limiteBytes" of the program's settings, 2 GiB by default.
qint64 limiteAlmacen();

// store_load, store_migrate and store_apply on the bridge.
void registrarAlmacen(Puente& puente, Almacen& almacen);

}  // namespace vora::host
