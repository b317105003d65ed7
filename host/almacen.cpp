#include "almacen.h"

#include "ajustes.h"
#include "copias.h"
#include "dialogos.h"
#include "sistema.h"

#include <sqlite3.h>

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QJsonValue>
#include <QStandardPaths>

namespace vora::host {

namespace {

constexpr qint64 kLimitePorDefecto = 2LL * 1024 * 1024 * 1024;

// A prepared statement that finalizes itself.
class Sentencia {
 public:
  Sentencia(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
  ~Sentencia() { sqlite3_finalize(s_); }
  Sentencia(const Sentencia&) = delete;
  Sentencia& operator=(const Sentencia&) = delete;
  sqlite3_stmt* operator*() const { return s_; }
  explicit operator bool() const { return s_ != nullptr; }

 private:
  sqlite3_stmt* s_ = nullptr;
};

void enlazar(sqlite3_stmt* s, int i, const QByteArray& b) {
  sqlite3_bind_blob64(s, i, b.constData(), static_cast<sqlite3_uint64>(b.size()), SQLITE_TRANSIENT);
}

}  // namespace

QString rutaAlmacen() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/almacen.sqlite3";
}

qint64 limiteAlmacen() {
  bool ok = false;
  const qint64 v = ajustesDelPrograma()->value("almacen/limiteBytes").toLongLong(&ok);
  return ok && v >= 0 ? v : kLimitePorDefecto;
}

Almacen::~Almacen() {
  if (db_) sqlite3_close(db_);
}

bool Almacen::ejecutar(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool Almacen::abrir(const QString& ruta, qint64 limite, QString* error) {
  limite_ = limite;
  const QString carpeta = QFileInfo(ruta).absolutePath();
  QDir().mkpath(carpeta);
  sistema::carpetaPrivada(rutaParaElSistema(carpeta));
  auto fallar = [&](const QString& porque) {
    if (error) *error = porque;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    return false;
  };
  // The file is private to its owner before SQLite opens it; the journal files SQLite
  // makes beside it take the same permissions.
  if (const int e = sistema::archivoPrivado(rutaParaElSistema(ruta)))
    return fallar("no se pudo crear " + QDir::toNativeSeparators(ruta) + ": " + razonDelSistema(e));
  // SQLite hands the name to the system as given: UTF-8 on Windows.
  if (sqlite3_open_v2(rutaParaElSistema(ruta).c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK)
    return fallar(QString::fromUtf8(sqlite3_errmsg(db_)));
  // WAL with a full sync on every commit: a commit that returned is on the disk.
  if (!ejecutar("PRAGMA journal_mode=WAL") || !ejecutar("PRAGMA synchronous=FULL") ||
      !ejecutar("CREATE TABLE IF NOT EXISTS valores (clave TEXT PRIMARY KEY, texto BLOB NOT NULL)") ||
      !ejecutar("CREATE TABLE IF NOT EXISTS meta (clave TEXT PRIMARY KEY, valor TEXT NOT NULL)"))
    return fallar(QString::fromUtf8(sqlite3_errmsg(db_)));

  valores_.clear();
  ocupado_ = 0;
  Sentencia todos(db_, "SELECT clave, texto FROM valores");
  if (!todos) return fallar(QString::fromUtf8(sqlite3_errmsg(db_)));
  while (sqlite3_step(*todos) == SQLITE_ROW) {
    // Counted, never up to a NUL: a key holding one must not read as a shorter one.
    const QString clave =
        QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(*todos, 0)), sqlite3_column_bytes(*todos, 0));
    const QByteArray texto(static_cast<const char*>(sqlite3_column_blob(*todos, 1)), sqlite3_column_bytes(*todos, 1));
    ocupado_ += clave.toUtf8().size() + texto.size();
    valores_[clave] = texto;
  }
  Sentencia meta(db_, "SELECT valor FROM meta WHERE clave = 'migrado'");
  migrado_ = meta && sqlite3_step(*meta) == SQLITE_ROW;
  return true;
}

namespace {

// One pass over a batch: each operation's new value, worked out over the batch's
// earlier ones, and whether it is taken.
struct Pasada {
  std::vector<bool> hechas;
  std::map<QString, std::optional<QByteArray>> nuevos;  // final values; nullopt: removed
  qint64 ocupado = 0;
};

Pasada pasar(const QJsonArray& ops, const std::map<QString, QByteArray>& valores, qint64 ocupado, qint64 limite,
             bool conTope) {
  Pasada p{std::vector<bool>(static_cast<size_t>(ops.size()), false), {}, ocupado};
  auto actual = [&](const QString& k) -> std::optional<QByteArray> {
    if (auto it = p.nuevos.find(k); it != p.nuevos.end()) return it->second;
    if (auto it = valores.find(k); it != valores.end()) return it->second;
    return std::nullopt;
  };
  for (qsizetype i = 0; i < ops.size(); ++i) {
    const QJsonObject op = ops[i].toObject();
    const QString clave = op.value("key").toString(), tipo = op.value("op").toString();
    if (clave.isEmpty()) continue;
    const std::optional<QByteArray> antes = actual(clave);
    std::optional<QByteArray> despues;
    if (tipo == "set") {
      despues = op.value("text").toString().toUtf8();
    } else if (tipo == "cambiar") {
      // Replaces a stretch of the text the page knows the host holds; anything
      // else means the two disagree, and the change is not kept.
      const qint64 desde = op.value("desde").toInteger(-1), hasta = op.value("hasta").toInteger(-1);
      if (!antes || op.value("largo").toInteger(-1) != antes->size() || desde < 0 || desde > hasta ||
          hasta > antes->size())
        continue;
      despues = antes->left(desde) + op.value("text").toString().toUtf8() + antes->mid(hasta);
    } else if (tipo != "del") {
      continue;
    }
    const qint64 claveBytes = clave.toUtf8().size();
    const qint64 resto = p.ocupado - (antes ? claveBytes + antes->size() : 0);
    const qint64 total = resto + (despues ? claveBytes + despues->size() : 0);
    // Over the cap only what does not make the store grow is taken (a note cut short).
    if (conTope && despues && total > limite && total > p.ocupado) continue;
    p.ocupado = total;
    p.nuevos[clave] = std::move(despues);
    p.hechas[static_cast<size_t>(i)] = true;
  }
  return p;
}

}  // namespace

std::vector<bool> Almacen::aplicar(const QJsonArray& ops, bool entero) {
  QMutexLocker cerrado(&cerrojo_);
  const std::vector<bool> ninguna(static_cast<size_t>(ops.size()), false);
  if (!db_) return ninguna;
  Pasada p = pasar(ops, valores_, ocupado_, limite_, true);
  if (std::find(p.hechas.begin(), p.hechas.end(), false) != p.hechas.end()) {
    // A batch that leaves the store no larger than it was is taken whole, whatever
    // the order of its growing and shrinking parts.
    Pasada sinTope = pasar(ops, valores_, ocupado_, limite_, false);
    if (sinTope.ocupado <= ocupado_) p = std::move(sinTope);
  }
  if (entero && std::find(p.hechas.begin(), p.hechas.end(), false) != p.hechas.end()) return ninguna;

  if (!ejecutar("BEGIN IMMEDIATE")) return ninguna;
  Sentencia poner(db_, "INSERT OR REPLACE INTO valores (clave, texto) VALUES (?1, ?2)");
  Sentencia quitar(db_, "DELETE FROM valores WHERE clave = ?1");
  bool fallo = !poner || !quitar;
  for (auto it = p.nuevos.begin(); it != p.nuevos.end() && !fallo; ++it) {
    const QByteArray claveUtf8 = it->first.toUtf8();
    sqlite3_stmt* st = it->second ? *poner : *quitar;
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, claveUtf8.constData(), static_cast<int>(claveUtf8.size()), SQLITE_TRANSIENT);
    if (it->second) enlazar(st, 2, *it->second);
    fallo = sqlite3_step(st) != SQLITE_DONE;
  }
  if (fallo || !ejecutar("COMMIT")) {
    ejecutar("ROLLBACK");
    return ninguna;  // the disk refused: nothing of it was kept
  }
  for (auto& [k, v] : p.nuevos) {
    if (v)
      valores_[k] = std::move(*v);
    else
      valores_.erase(k);
  }
  ocupado_ = p.ocupado;
  return p.hechas;
}

QByteArray Almacen::volcado() const {
  QMutexLocker cerrado(&cerrojo_);
  QByteArray out;
  out.reserve(static_cast<qsizetype>(ocupado_) + static_cast<qsizetype>(valores_.size()) * 8 + 1);
  out.append(migrado_ ? '\1' : '\0');
  auto largo = [&](qsizetype n) {
    const auto v = static_cast<quint32>(n);
    const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    out.append(b, 4);
  };
  for (const auto& [k, v] : valores_) {
    const QByteArray clave = k.toUtf8();
    largo(clave.size());
    out.append(clave);
    largo(v.size());
    out.append(v);
  }
  return out;
}

bool Almacen::migrar(const QJsonObject& valores) {
  if (!db_ || migrado_) return migrado_;
  QJsonArray ops;
  for (auto it = valores.begin(); it != valores.end(); ++it)
    if (it.value().isString() && !valores_.count(it.key()))
      ops.append(QJsonObject{{"key", it.key()}, {"op", "set"}, {"text", it.value()}});
  aplicar(ops);  // what does not fit stays behind in the engine's storage, where it was
  if (!ejecutar("INSERT OR REPLACE INTO meta (clave, valor) VALUES ('migrado', '1')")) return false;
  migrado_ = true;
  return true;
}

namespace {

QJsonObject carga(const Almacen& a) {
  QJsonObject valores;
  for (const auto& [k, v] : a.valores()) valores.insert(k, QString::fromUtf8(v));
  return {{"migrado", a.migrado()}, {"valores", valores}};
}

}  // namespace

void registrarAlmacen(Puente& puente, Almacen& almacen) {
  puente.registrar("store_load", [&almacen](const QJsonObject&) {
    if (!almacen.abierto()) return Respuesta::falla("almacen cerrado");
    return Respuesta::exito(carga(almacen));
  });
  puente.registrar("store_migrate", [&almacen](const QJsonObject& a) {
    if (!almacen.migrar(a.value("valores").toObject())) return Respuesta::falla("no se pudo migrar");
    return Respuesta::exito(carga(almacen));
  });
  // Committing megabytes (an import) takes a while: on the worker thread, while the
  // bridge's queue holds every other command back.
  puente.registrarLento("store_apply", [&almacen](const QJsonObject& a) -> Trabajo {
    return [&almacen, ops = a.value("ops").toArray(), entero = a.value("entero").toBool()] {
      QJsonArray r;
      for (bool hecha : almacen.aplicar(ops, entero)) r.append(hecha);
      return Respuesta::exito(r);
    };
  });
}

}  // namespace vora::host
