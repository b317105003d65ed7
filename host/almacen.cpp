#include "almacen.h"

#include "ajustes.h"
#include "copias.h"
#include "dialogos.h"
#include "fotos.h"
#include "sistema.h"
#include "trozos.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <set>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStandardPaths>
#include <QStorageInfo>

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
  // Ready for the next use, its old values let go.
  sqlite3_stmt* otraVez() const {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
    return s_;
  }

 private:
  sqlite3_stmt* s_ = nullptr;
};

void enlazar(sqlite3_stmt* s, int i, QByteArrayView b) {
  sqlite3_bind_blob64(s, i, b.data(), static_cast<sqlite3_uint64>(b.size()), SQLITE_STATIC);
}
void enlazarTexto(sqlite3_stmt* s, int i, const QByteArray& b) {
  sqlite3_bind_text(s, i, b.constData(), static_cast<int>(b.size()), SQLITE_STATIC);
}
QByteArray columna(sqlite3_stmt* s, int i) {
  // Counted, never up to a NUL: a key holding one must not read as a shorter one.
  return QByteArray(static_cast<const char*>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i));
}

// A key's pieces as stored: their row ids, eight bytes each, little-endian.
QByteArray empacar(const std::vector<qint64>& ids) {
  QByteArray b(static_cast<qsizetype>(ids.size() * 8), '\0');
  for (size_t i = 0; i < ids.size(); ++i)
    for (int k = 0; k < 8; ++k) b[static_cast<qsizetype>(i * 8 + k)] = static_cast<char>((ids[i] >> (8 * k)) & 0xFF);
  return b;
}
std::vector<qint64> desempacar(const QByteArray& b) {
  std::vector<qint64> ids(static_cast<size_t>(b.size() / 8));
  for (size_t i = 0; i < ids.size(); ++i) {
    quint64 v = 0;
    for (int k = 7; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(b[static_cast<qsizetype>(i * 8 + k)]);
    ids[i] = static_cast<qint64>(v);
  }
  return ids;
}

// How many bytes two texts share at their start, and then at their end (never
// overlapping): what lies between is all a change must rewrite.
std::pair<qsizetype, qsizetype> comunes(const QByteArray& a, const QByteArray& b) {
  const qsizetype n = std::min(a.size(), b.size());
  const char *pa = a.constData(), *pb = b.constData();
  constexpr qsizetype kBloque = 4096;
  qsizetype p = 0;
  while (p + kBloque <= n && std::memcmp(pa + p, pb + p, kBloque) == 0) p += kBloque;
  while (p < n && pa[p] == pb[p]) ++p;
  qsizetype s = 0;
  const qsizetype resto = n - p;
  while (s + kBloque <= resto && std::memcmp(pa + a.size() - s - kBloque, pb + b.size() - s - kBloque, kBloque) == 0)
    s += kBloque;
  while (s < resto && pa[a.size() - 1 - s] == pb[b.size() - 1 - s]) ++s;
  return {p, s};
}

// A key of the first layout as text. Bytes that are not UTF-8 (a key from an old
// engine's storage) are written "\uFFFD" and their two hex digits, so that two keys
// differing only there stay two keys.
QString claveDeBytes(const QByteArray& b) {
  QString r;
  qsizetype i = 0;
  auto continua = [&](qsizetype k) { return k < b.size() && (static_cast<unsigned char>(b[k]) & 0xC0) == 0x80; };
  while (i < b.size()) {
    const auto c = static_cast<unsigned char>(b[i]);
    qsizetype n = c < 0x80                   ? 1
                  : (c >= 0xC2 && c <= 0xDF) ? 2
                  : (c >= 0xE0 && c <= 0xEF) ? 3
                  : (c >= 0xF0 && c <= 0xF4) ? 4
                                             : 0;
    bool bien = n > 0;
    for (qsizetype k = 1; bien && k < n; ++k) bien = continua(i + k);
    if (bien && n > 1) {
      const QString t = QString::fromUtf8(b.mid(i, n));
      // Overlong forms and surrogates decode to the replacement character: not UTF-8.
      bien = !t.contains(QChar::ReplacementCharacter) && b.mid(i, n) == t.toUtf8();
    }
    if (bien) {
      r += QString::fromUtf8(b.mid(i, n));
      i += n;
    } else {
      r += QChar::ReplacementCharacter;
      r += QString::asprintf("%02x", c);
      ++i;
    }
  }
  return r;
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
  ruta_ = ruta;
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
  // WAL with a full sync on every commit: a commit that returned is on the disk. The
  // log goes back to a few megabytes after a large batch (an import, the first
  // layout's migration) instead of keeping its size on the disk for ever.
  if (!ejecutar("PRAGMA journal_mode=WAL") || !ejecutar("PRAGMA synchronous=FULL") ||
      !ejecutar("PRAGMA journal_size_limit=16777216") || !prepararTablas())
    return fallar(QString::fromUtf8(sqlite3_errmsg(db_)));
  // SQLite's own look at the file's structure, before anything is read or written.
  danos_ = {};
  {
    Sentencia revision(db_, "PRAGMA quick_check");
    if (revision && sqlite3_step(*revision) == SQLITE_ROW) {
      const QString r = QString::fromUtf8(columna(*revision, 0));
      if (r != "ok") danos_.sqlite = r;
    }
  }
  QString porque;
  if (!migrarDisposicion(&porque) || !cargar(&porque)) return fallar(porque);
  Sentencia meta(db_, "SELECT valor FROM meta WHERE clave = 'migrado'");
  migrado_ = meta && sqlite3_step(*meta) == SQLITE_ROW;
  // A damaged store is not written to before the owner has chosen.
  if (!danos_.hay()) {
    anotarLargos();
    limpiarFotos();
  }
  return true;
}

bool Almacen::prepararTablas() {
  if (!ejecutar("CREATE TABLE IF NOT EXISTS claves (clave TEXT PRIMARY KEY, trozos BLOB NOT NULL, largo INTEGER)") ||
      !ejecutar("CREATE TABLE IF NOT EXISTS trozos (id INTEGER PRIMARY KEY, texto BLOB NOT NULL)") ||
      !ejecutar("CREATE TABLE IF NOT EXISTS fotos (hash TEXT PRIMARY KEY, datos BLOB NOT NULL)") ||
      !ejecutar("CREATE TABLE IF NOT EXISTS meta (clave TEXT PRIMARY KEY, valor TEXT NOT NULL)") ||
      // Keys found damaged, moved out of the way once the owner chose: their pieces stay.
      !ejecutar("CREATE TABLE IF NOT EXISTS apartadas (id INTEGER PRIMARY KEY, clave TEXT NOT NULL, "
                "trozos BLOB NOT NULL, largo INTEGER, cuando INTEGER NOT NULL)"))
    return false;
  // Files from before lengths were kept: the column comes, empty, and is filled once.
  bool conLargo = false;
  {
    Sentencia columnas(db_, "PRAGMA table_info(claves)");
    while (columnas && sqlite3_step(*columnas) == SQLITE_ROW) conLargo = conLargo || columna(*columnas, 1) == "largo";
  }
  return conLargo || ejecutar("ALTER TABLE claves ADD COLUMN largo INTEGER");
}

bool Almacen::migrarDisposicion(QString* error) {
  // The first layout kept each value whole in one row of "valores".
  {
    // Finished before the table can be dropped.
    Sentencia hay(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'valores'");
    if (!hay || sqlite3_step(*hay) != SQLITE_ROW) return true;
  }
  // The new layout is written beside the old one, in one transaction whose log holds
  // it once more (a 205 MB file grew by 212 MB, with a log of 420 MB): with less room
  // than three times the file, nothing is started.
  {
    const QFileInfo archivo(ruta_);
    const QStorageInfo disco(archivo.absolutePath());
    const qint64 hace = 3 * (archivo.size() + QFileInfo(ruta_ + "-wal").size()) + 16 * 1024 * 1024;
    if (disco.isValid() && disco.bytesAvailable() >= 0 && disco.bytesAvailable() < hace) {
      *error = QString(
                   "para poner al día el almacén hacen falta %1 MB libres en el disco y hay %2 MB; libera "
                   "espacio y vuelve a abrir el programa (los datos siguen como estaban)")
                   .arg(hace / (1024 * 1024))
                   .arg(disco.bytesAvailable() / (1024 * 1024));
      return false;
    }
  }
  // One transaction: a kill halfway leaves the old table whole, and the next start
  // does it again.
  if (!ejecutar("BEGIN IMMEDIATE")) {
    *error = QString::fromUtf8(sqlite3_errmsg(db_));
    return false;
  }
  bool ok = true;
  {
    Sentencia todos(db_, "SELECT clave, texto FROM valores");
    ok = bool(todos);
    std::set<QString> vistas;
    while (ok && sqlite3_step(*todos) == SQLITE_ROW) {
      const QString clave = claveDeBytes(columna(*todos, 0));
      // Never one value over another: a key that still came out twice stops the upgrade.
      if (!vistas.insert(clave).second) {
        ok = false;
        break;
      }
      fotos::Separado s = fotos::separar(columna(*todos, 1));
      for (const auto& [hash, url] : s.fotos) ok = ok && guardarFotoEnTransaccion(hash, url);
      Piezas nada;
      ok = ok && escribirClave(clave, &s.texto, nada);
    }
  }
  ok = ok && ejecutar("DROP TABLE valores") && ejecutar("COMMIT");
  if (!ok) {
    *error = "no se pudo poner al día el almacén (" + QString::fromUtf8(sqlite3_errmsg(db_)) +
             "); los datos siguen como estaban";
    ejecutar("ROLLBACK");
    fotos_.clear();
    return false;
  }
  fotos_.clear();  // read again with the rest
  // The old table's pages go back to the disk: the file is the size of its data again.
  ejecutar("PRAGMA wal_checkpoint(TRUNCATE)");
  ejecutar("VACUUM");
  ejecutar("PRAGMA wal_checkpoint(TRUNCATE)");
  return true;
}

bool Almacen::cargar(QString* error) {
  valores_.clear();
  piezas_.clear();
  formaPagina_.clear();
  fotos_.clear();
  danadas_.clear();
  ajenos_.clear();
  danos_.claves.clear();
  sinLargo_ = false;
  ocupado_ = 0;
  Sentencia claves(db_, "SELECT clave, trozos, largo FROM claves");
  Sentencia trozo(db_, "SELECT texto FROM trozos WHERE id = ?1");
  Sentencia apartadas(db_, "SELECT trozos FROM apartadas");
  if (!claves || !trozo || !apartadas) {
    *error = QString::fromUtf8(sqlite3_errmsg(db_));
    return false;
  }
  // Every key read whole, then checked: its list a whole number of pieces, each piece
  // there, the length it was written with, and no piece listed twice.
  struct Leida {
    QString clave;
    QByteArray lista;
    Piezas piezas;
    QByteArray texto;
    bool mala = false;
  };
  std::vector<Leida> leidas;
  std::map<qint64, std::vector<size_t>> usos;
  while (sqlite3_step(*claves) == SQLITE_ROW) {
    Leida l;
    l.clave = QString::fromUtf8(columna(*claves, 0));
    l.lista = columna(*claves, 1);
    l.mala = l.lista.size() % 8 != 0;
    l.piezas.ids = desempacar(l.lista);
    for (qint64 id : l.piezas.ids) {
      sqlite3_stmt* s = trozo.otraVez();
      sqlite3_bind_int64(s, 1, id);
      if (sqlite3_step(s) != SQLITE_ROW) {
        l.mala = true;
        continue;
      }
      const int n = sqlite3_column_bytes(s, 0);
      l.texto.append(static_cast<const char*>(sqlite3_column_blob(s, 0)), n);
      l.piezas.largos.push_back(n);
    }
    if (sqlite3_column_type(*claves, 2) == SQLITE_NULL)
      sinLargo_ = true;
    else if (sqlite3_column_int64(*claves, 2) != l.texto.size())
      l.mala = true;
    for (qint64 id : l.piezas.ids) usos[id].push_back(leidas.size());
    leidas.push_back(std::move(l));
  }
  // A piece listed twice belongs to one key at most: the one whose text is otherwise
  // sound, when only one is; when it cannot be told, to none.
  for (const auto& [id, quienes] : usos) {
    if (quienes.size() < 2) continue;
    std::set<size_t> sanas;
    for (size_t q : quienes)
      if (!leidas[q].mala) sanas.insert(q);
    if (sanas.size() > 1 || quienes.size() > std::set<size_t>(quienes.begin(), quienes.end()).size())
      for (size_t q : sanas) leidas[q].mala = true;
  }
  for (auto& l : leidas) {
    ocupado_ += l.clave.toUtf8().size() + l.texto.size();
    if (l.mala) {
      danos_.claves << l.clave;
      ajenos_.insert(l.piezas.ids.begin(), l.piezas.ids.end());
      danadas_[l.clave] = std::move(l.lista);
      continue;
    }
    valores_[l.clave] = std::move(l.texto);
    piezas_[l.clave] = std::move(l.piezas);
  }
  while (sqlite3_step(*apartadas) == SQLITE_ROW) {
    const auto ids = desempacar(columna(*apartadas, 0));
    ajenos_.insert(ids.begin(), ids.end());
  }
  Sentencia fotos(db_, "SELECT hash, length(datos) FROM fotos");
  while (fotos && sqlite3_step(*fotos) == SQLITE_ROW) {
    const qint64 n = sqlite3_column_int64(*fotos, 1);
    fotos_[columna(*fotos, 0)] = n;
    ocupado_ += n;
  }
  return true;
}

void Almacen::limpiarFotos() {
  // Images no stored text refers to any more (an intake left unsaved, an order
  // deleted): only at the start, when nothing in flight can still point at them.
  if (fotos_.empty()) return;
  std::set<QByteArray> usadas;
  for (const auto& [k, v] : valores_)
    for (auto& h : fotos::referencias(v)) usadas.insert(std::move(h));
  // What a set-aside key refers to is kept too: its text may be mended one day.
  {
    Sentencia apartadas(db_, "SELECT trozos FROM apartadas");
    while (apartadas && sqlite3_step(*apartadas) == SQLITE_ROW)
      for (auto& h : fotos::referencias(textoCrudo(desempacar(columna(*apartadas, 0))))) usadas.insert(std::move(h));
  }
  std::vector<QByteArray> sobran;
  for (const auto& [h, n] : fotos_)
    if (!usadas.count(h)) sobran.push_back(h);
  if (sobran.empty() || !ejecutar("BEGIN IMMEDIATE")) return;
  Sentencia quitar(db_, "DELETE FROM fotos WHERE hash = ?1");
  bool ok = bool(quitar);
  for (const auto& h : sobran) {
    sqlite3_stmt* s = quitar.otraVez();
    enlazarTexto(s, 1, h);
    ok = ok && sqlite3_step(s) == SQLITE_DONE;
  }
  if (!ok || !ejecutar("COMMIT")) {
    ejecutar("ROLLBACK");
    return;
  }
  for (const auto& h : sobran) {
    ocupado_ -= fotos_[h];
    fotos_.erase(h);
  }
}

bool Almacen::escribirClave(const QString& clave, const QByteArray* nuevo, Piezas& piezas) {
  if (!nuevo) {
    Sentencia quitarTrozo(db_, "DELETE FROM trozos WHERE id = ?1");
    Sentencia quitarClave(db_, "DELETE FROM claves WHERE clave = ?1");
    if (!quitarTrozo || !quitarClave) return false;
    for (qint64 id : piezas.ids) {
      if (ajenos_.count(id)) continue;  // listed by a damaged key too: never deleted
      sqlite3_stmt* s = quitarTrozo.otraVez();
      sqlite3_bind_int64(s, 1, id);
      if (sqlite3_step(s) != SQLITE_DONE) return false;
    }
    const QByteArray claveUtf8 = clave.toUtf8();
    enlazarTexto(*quitarClave, 1, claveUtf8);
    if (sqlite3_step(*quitarClave) != SQLITE_DONE) return false;
    piezas = {};
    return true;
  }
  const QByteArray& viejo = valores_.count(clave) && !piezas.ids.empty() ? valores_.at(clave) : QByteArray();
  if (!piezas.ids.empty() && viejo == *nuevo) return true;
  const auto [prefijo, sufijo] = piezas.ids.empty() ? std::pair<qsizetype, qsizetype>{0, 0} : comunes(viejo, *nuevo);
  return escribirTrozos(
      clave, prefijo, sufijo, nuevo->size(),
      [nuevo](qsizetype desde, qsizetype hasta) { return nuevo->mid(desde, hasta - desde); }, piezas);
}

bool Almacen::escribirTrozos(const QString& clave, qsizetype prefijo, qsizetype sufijo, qsizetype largoNuevo,
                             const Region& region, Piezas& piezas) {
  const trozos::Plan plan = trozos::planear(piezas.largos, prefijo, sufijo, largoNuevo);
  Sentencia quitarTrozo(db_, "DELETE FROM trozos WHERE id = ?1");
  Sentencia poner(db_, "INSERT INTO trozos (texto) VALUES (?1)");
  Sentencia clave_(db_, "INSERT OR REPLACE INTO claves (clave, trozos, largo) VALUES (?1, ?2, ?3)");
  if (!quitarTrozo || !poner || !clave_) return false;
  for (size_t i = plan.primero; i < plan.fin; ++i) {
    if (ajenos_.count(piezas.ids[i])) continue;  // listed by a damaged key too: never deleted
    sqlite3_stmt* s = quitarTrozo.otraVez();
    sqlite3_bind_int64(s, 1, piezas.ids[i]);
    if (sqlite3_step(s) != SQLITE_DONE) return false;
  }
  qsizetype total = 0;
  for (qsizetype largo : plan.nuevos) total += largo;
  const QByteArray nuevos = region(plan.desde, plan.desde + total);
  std::vector<qint64> ids;
  qsizetype desde = 0;
  for (qsizetype largo : plan.nuevos) {
    sqlite3_stmt* s = poner.otraVez();
    enlazar(s, 1, QByteArrayView(nuevos).sliced(desde, largo));
    if (sqlite3_step(s) != SQLITE_DONE) return false;
    ids.push_back(sqlite3_last_insert_rowid(db_));
    desde += largo;
  }
  Piezas r;
  const auto primero = static_cast<qsizetype>(plan.primero), fin = static_cast<qsizetype>(plan.fin);
  r.ids.assign(piezas.ids.begin(), piezas.ids.begin() + primero);
  r.largos.assign(piezas.largos.begin(), piezas.largos.begin() + primero);
  r.ids.insert(r.ids.end(), ids.begin(), ids.end());
  r.largos.insert(r.largos.end(), plan.nuevos.begin(), plan.nuevos.end());
  r.ids.insert(r.ids.end(), piezas.ids.begin() + fin, piezas.ids.end());
  r.largos.insert(r.largos.end(), piezas.largos.begin() + fin, piezas.largos.end());
  const QByteArray claveUtf8 = clave.toUtf8(), empacadas = empacar(r.ids);
  enlazarTexto(*clave_, 1, claveUtf8);
  enlazar(*clave_, 2, empacadas);
  // The length it is written with: a list cut short later no longer adds up to it.
  sqlite3_bind_int64(*clave_, 3, static_cast<sqlite3_int64>(largoNuevo));
  if (sqlite3_step(*clave_) != SQLITE_DONE) return false;
  piezas = std::move(r);
  return true;
}

QByteArray Almacen::textoCrudo(const std::vector<qint64>& ids) {
  Sentencia trozo(db_, "SELECT texto FROM trozos WHERE id = ?1");
  QByteArray texto;
  for (qint64 id : ids) {
    sqlite3_stmt* s = trozo.otraVez();
    sqlite3_bind_int64(s, 1, id);
    if (trozo && sqlite3_step(s) == SQLITE_ROW) texto.append(columna(s, 0));
  }
  return texto;
}

void Almacen::anotarLargos() {
  if (!sinLargo_ || !ejecutar("BEGIN IMMEDIATE")) return;
  Sentencia poner(db_, "UPDATE claves SET largo = ?2 WHERE clave = ?1 AND largo IS NULL");
  bool ok = bool(poner);
  for (const auto& [k, v] : valores_) {
    sqlite3_stmt* s = poner.otraVez();
    const QByteArray clave = k.toUtf8();
    enlazarTexto(s, 1, clave);
    sqlite3_bind_int64(s, 2, static_cast<sqlite3_int64>(v.size()));
    ok = ok && sqlite3_step(s) == SQLITE_DONE;
  }
  if (ok && ejecutar("COMMIT"))
    sinLargo_ = false;
  else
    ejecutar("ROLLBACK");
}

bool Almacen::apartarDanadas() {
  QMutexLocker cerrado(&cerrojo_);
  if (!db_) return false;
  if (!danadas_.empty()) {
    if (!ejecutar("BEGIN IMMEDIATE")) return false;
    Sentencia apartar(db_,
                      "INSERT INTO apartadas (clave, trozos, largo, cuando) "
                      "SELECT clave, trozos, largo, ?2 FROM claves WHERE clave = ?1");
    Sentencia quitar(db_, "DELETE FROM claves WHERE clave = ?1");
    bool ok = apartar && quitar;
    const auto ahora = static_cast<sqlite3_int64>(QDateTime::currentMSecsSinceEpoch());
    for (const auto& [k, lista] : danadas_) {
      const QByteArray clave = k.toUtf8();
      sqlite3_stmt* a = apartar.otraVez();
      enlazarTexto(a, 1, clave);
      sqlite3_bind_int64(a, 2, ahora);
      sqlite3_stmt* q = quitar.otraVez();
      enlazarTexto(q, 1, clave);
      ok = ok && sqlite3_step(a) == SQLITE_DONE && sqlite3_step(q) == SQLITE_DONE;
    }
    if (!ok || !ejecutar("COMMIT")) {
      ejecutar("ROLLBACK");
      return false;
    }
  }
  danadas_.clear();
  danos_ = {};
  anotarLargos();
  limpiarFotos();
  return true;
}

bool Almacen::guardarFotoEnTransaccion(const QByteArray& hash, const QByteArray& url) {
  if (fotos_.count(hash)) return true;
  Sentencia poner(db_, "INSERT OR IGNORE INTO fotos (hash, datos) VALUES (?1, ?2)");
  if (!poner) return false;
  enlazarTexto(*poner, 1, hash);
  enlazar(*poner, 2, url);
  if (sqlite3_step(*poner) != SQLITE_DONE) return false;
  fotos_[hash] = url.size();
  return true;
}

namespace {

// One pass over a batch: each operation's new value, worked out over the batch's
// earlier ones, and whether it is taken.
// A stretch of a stored text replaced where it stands: a keystroke in a list of
// megabytes never builds a second copy of the list (on some machines the fresh
// memory alone costs more than the disk).
struct Cambio {
  qsizetype desde = 0, hasta = 0, largoViejo = 0;
  QByteArray texto;
};
struct Nuevo {
  std::optional<QByteArray> guardado;  // nullopt: removed (unless `cambio`)
  std::optional<QByteArray> pagina;    // the page's text, where images make it differ
  std::optional<Cambio> cambio;        // instead of `guardado`: the old text with this stretch replaced
};

QByteArray conCambio(const QByteArray& viejo, const Cambio& c) {
  return viejo.left(c.desde) + c.texto + viejo.mid(c.hasta);
}

// Bytes [a, b) of the old text with the change made, without making all of it.
QByteArray regionConCambio(const QByteArray& viejo, const Cambio& c, qsizetype a, qsizetype b) {
  QByteArray r;
  r.reserve(b - a);
  const qsizetype finTexto = c.desde + c.texto.size();
  if (a < c.desde) r.append(viejo.constData() + a, std::min(b, c.desde) - a);
  const qsizetype t0 = std::max(a, c.desde), t1 = std::min(b, finTexto);
  if (t0 < t1) r.append(c.texto.constData() + (t0 - c.desde), t1 - t0);
  const qsizetype o0 = std::max(a, finTexto);
  if (o0 < b) r.append(viejo.constData() + (o0 - finTexto + c.hasta), b - o0);
  return r;
}
struct Pasada {
  std::vector<bool> hechas;
  std::map<QString, Nuevo> nuevos;
  std::map<QByteArray, QByteArray> fotos;  // images the batch brings, hash → data URL
  std::map<QString, QByteArray> rechazados;
  qint64 ocupado = 0;
};

struct Estado {
  const std::map<QString, QByteArray>& valores;
  const std::map<QString, QByteArray>& formaPagina;
  const std::map<QByteArray, qint64>& fotos;
};

Pasada pasar(const QJsonArray& ops, const Estado& e, qint64 ocupado, qint64 limite, bool conTope) {
  Pasada p{std::vector<bool>(static_cast<size_t>(ops.size()), false), {}, {}, {}, ocupado};
  // The text the page holds for a key, and the one stored.
  // A change made in place earlier in this batch is made whole once another
  // operation of the batch needs the text.
  auto enTexto = [&](Nuevo& n, const QString& k) {
    if (!n.cambio) return;
    n.guardado = conCambio(e.valores.at(k), *n.cambio);
    n.cambio.reset();
  };
  auto pagina = [&](const QString& k) -> std::optional<QByteArray> {
    if (auto it = p.nuevos.find(k); it != p.nuevos.end()) {
      enTexto(it->second, k);
      return it->second.pagina ? it->second.pagina : it->second.guardado;
    }
    if (auto it = e.formaPagina.find(k); it != e.formaPagina.end()) return it->second;
    if (auto it = e.valores.find(k); it != e.valores.end()) return it->second;
    return std::nullopt;
  };
  auto guardado = [&](const QString& k) -> std::optional<QByteArray> {
    if (auto it = p.nuevos.find(k); it != p.nuevos.end()) {
      enTexto(it->second, k);
      return it->second.guardado;
    }
    if (auto it = e.valores.find(k); it != e.valores.end()) return it->second;
    return std::nullopt;
  };
  auto conPagina = [&](const QString& k) {
    if (auto it = p.nuevos.find(k); it != p.nuevos.end()) return it->second.pagina.has_value();
    return e.formaPagina.count(k) > 0;
  };
  for (qsizetype i = 0; i < ops.size(); ++i) {
    const QJsonObject op = ops[i].toObject();
    const QString clave = op.value("key").toString(), tipo = op.value("op").toString();
    if (clave.isEmpty()) continue;
    const std::optional<QByteArray> antes = pagina(clave);
    std::optional<QByteArray> despues;
    QByteArray texto;
    if (tipo == "set") {
      texto = op.value("text").toString().toUtf8();
      despues = texto;
    } else if (tipo == "cambiar") {
      // Replaces a stretch of the text the page knows the host holds; anything
      // else means the two disagree, and the change is not kept.
      const qint64 desde = op.value("desde").toInteger(-1), hasta = op.value("hasta").toInteger(-1);
      if (!antes || op.value("largo").toInteger(-1) != antes->size() || desde < 0 || desde > hasta ||
          hasta > antes->size())
        continue;
      texto = op.value("text").toString().toUtf8();
      // The common case, a key's one change in the batch, with no images about: in place.
      if (!p.nuevos.count(clave) && !conPagina(clave) && e.valores.count(clave) && !fotos::puedeTenerFotos(texto)) {
        const qsizetype largo = antes->size() - (hasta - desde) + texto.size();
        const qint64 total = p.ocupado - antes->size() + largo;
        Cambio c{desde, hasta, antes->size(), std::move(texto)};
        if (conTope && total > limite && total > p.ocupado) {
          p.rechazados[clave] = conCambio(*antes, c);
          continue;
        }
        p.ocupado = total;
        p.rechazados.erase(clave);
        Nuevo n;
        n.cambio = std::move(c);
        p.nuevos[clave] = std::move(n);
        p.hechas[static_cast<size_t>(i)] = true;
        continue;
      }
      despues = antes->left(desde) + texto + antes->mid(hasta);
    } else if (tipo != "del") {
      continue;
    }
    Nuevo n;
    qint64 fotosNuevas = 0;
    std::vector<std::pair<QByteArray, QByteArray>> traidas;
    if (despues && (conPagina(clave) || fotos::puedeTenerFotos(texto))) {
      fotos::Separado s = fotos::separar(*despues);
      if (!s.fotos.empty()) n.pagina = *despues;
      for (auto& f : s.fotos)
        if (!e.fotos.count(f.first) && !p.fotos.count(f.first)) {
          fotosNuevas += f.second.size();
          traidas.push_back(std::move(f));
        }
      n.guardado = std::move(s.texto);
    } else {
      n.guardado = despues;
    }
    const std::optional<QByteArray> antesGuardado = guardado(clave);
    const qint64 claveBytes = clave.toUtf8().size();
    const qint64 resto = p.ocupado - (antesGuardado ? claveBytes + antesGuardado->size() : 0);
    const qint64 total = resto + (n.guardado ? claveBytes + n.guardado->size() : 0) + fotosNuevas;
    // Over the cap only what does not make the store grow is taken (a note cut short).
    if (conTope && despues && total > limite && total > p.ocupado) {
      p.rechazados[clave] = *despues;
      continue;
    }
    p.ocupado = total;
    for (auto& f : traidas) p.fotos.insert(std::move(f));
    p.rechazados.erase(clave);
    p.nuevos[clave] = std::move(n);
    p.hechas[static_cast<size_t>(i)] = true;
  }
  return p;
}

}  // namespace

std::vector<bool> Almacen::aplicar(const QJsonArray& ops, bool entero) {
  QMutexLocker cerrado(&cerrojo_);
  const std::vector<bool> ninguna(static_cast<size_t>(ops.size()), false);
  if (!db_) return ninguna;
  const Estado estado{valores_, formaPagina_, fotos_};
  Pasada p = pasar(ops, estado, ocupado_, limite_, true);
  if (std::find(p.hechas.begin(), p.hechas.end(), false) != p.hechas.end()) {
    // A batch that leaves the store no larger than it was is taken whole, whatever
    // the order of its growing and shrinking parts.
    Pasada sinTope = pasar(ops, estado, ocupado_, limite_, false);
    if (sinTope.ocupado <= ocupado_) p = std::move(sinTope);
  }
  if (entero && std::find(p.hechas.begin(), p.hechas.end(), false) != p.hechas.end()) return ninguna;

  if (!ejecutar("BEGIN IMMEDIATE")) return ninguna;
  // What the transaction changes, applied to memory only once it is committed.
  std::map<QString, Piezas> piezas;
  const auto fotosAntes = fotos_;
  bool fallo = false;
  for (auto it = p.fotos.begin(); it != p.fotos.end() && !fallo; ++it)
    fallo = !guardarFotoEnTransaccion(it->first, it->second);
  for (auto it = p.nuevos.begin(); it != p.nuevos.end() && !fallo; ++it) {
    Piezas pz = piezas_.count(it->first) ? piezas_.at(it->first) : Piezas{};
    if (const auto& c = it->second.cambio) {
      const QByteArray& viejo = valores_.at(it->first);
      const qsizetype largo = c->largoViejo - (c->hasta - c->desde) + c->texto.size();
      fallo = !escribirTrozos(
          it->first, c->desde, c->largoViejo - c->hasta, largo,
          [&viejo, &c](qsizetype a, qsizetype b) { return regionConCambio(viejo, *c, a, b); }, pz);
    } else {
      fallo = !escribirClave(it->first, it->second.guardado ? &*it->second.guardado : nullptr, pz);
    }
    piezas[it->first] = std::move(pz);
  }
  if (fallo || !ejecutar("COMMIT")) {
    ejecutar("ROLLBACK");
    fotos_ = fotosAntes;
    // The disk refused: nothing of it was kept, and every text stays for the backups.
    for (qsizetype i = 0; i < ops.size(); ++i) {
      const QJsonObject op = ops[i].toObject();
      const QString clave = op.value("key").toString();
      const auto it = p.nuevos.find(clave);
      if (it == p.nuevos.end()) continue;
      if (it->second.cambio)
        rechazados_[clave] = conCambio(valores_.at(clave), *it->second.cambio);
      else if (it->second.guardado)
        rechazados_[clave] = it->second.pagina ? *it->second.pagina : *it->second.guardado;
    }
    return ninguna;
  }
  for (auto& [k, n] : p.nuevos) {
    rechazados_.erase(k);
    if (n.pagina)
      formaPagina_[k] = std::move(*n.pagina);
    else
      formaPagina_.erase(k);
    if (n.cambio) {
      // Where it stands (a copy only while a backup still reads the old text).
      valores_[k].replace(n.cambio->desde, n.cambio->hasta - n.cambio->desde, n.cambio->texto);
      piezas_[k] = std::move(piezas[k]);
    } else if (n.guardado) {
      valores_[k] = std::move(*n.guardado);
      piezas_[k] = std::move(piezas[k]);
    } else {
      valores_.erase(k);
      piezas_.erase(k);
    }
  }
  for (auto& [k, t] : p.rechazados) rechazados_[k] = std::move(t);
  ocupado_ = p.ocupado;
  return p.hechas;
}

void Almacen::paginaReleyo() const {
  QMutexLocker cerrado(&cerrojo_);
  formaPagina_.clear();
}

QByteArray Almacen::volcado() const {
  paginaReleyo();  // the page reads the stored texts now: references where images were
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
  QMutexLocker cerrado(&cerrojo_);
  if (!ejecutar("INSERT OR REPLACE INTO meta (clave, valor) VALUES ('migrado', '1')")) return false;
  migrado_ = true;
  return true;
}

std::optional<QByteArray> Almacen::guardarFoto(const QByteArray& url) {
  if (!esFoto(url)) return std::nullopt;
  QMutexLocker cerrado(&cerrojo_);
  if (!db_) return std::nullopt;
  const QByteArray hash = fotos::hashDe(url);
  const QByteArray referencia = QByteArray(fotos::kPrefijoReferencia) + hash;
  if (fotos_.count(hash)) return referencia;
  if (ocupado_ + url.size() > limite_ || !ejecutar("BEGIN IMMEDIATE")) return std::nullopt;
  if (!guardarFotoEnTransaccion(hash, url) || !ejecutar("COMMIT")) {
    ejecutar("ROLLBACK");
    fotos_.erase(hash);
    return std::nullopt;
  }
  ocupado_ += url.size();
  return referencia;
}

bool Almacen::esFoto(const QByteArray& url) {
  return url.size() >= fotos::kMinimo && url.size() <= fotos::kMaximo && fotos::decodificar(url);
}

std::optional<QByteArray> Almacen::foto(const QByteArray& hash) const {
  QMutexLocker cerrado(&cerrojo_);
  if (!db_ || !fotos_.count(hash)) return std::nullopt;
  Sentencia leer(db_, "SELECT datos FROM fotos WHERE hash = ?1");
  if (!leer) return std::nullopt;
  enlazarTexto(*leer, 1, hash);
  if (sqlite3_step(*leer) != SQLITE_ROW) return std::nullopt;
  return columna(*leer, 0);
}

QJsonArray Almacen::pendientes() const {
  QMutexLocker cerrado(&cerrojo_);
  QJsonArray ops;
  for (const auto& [k, texto] : rechazados_) {
    const auto it = valores_.find(k);
    if (it == valores_.end()) {
      ops.append(QJsonObject{{"key", k}, {"op", "set"}, {"text", QString::fromUtf8(texto)}});
      continue;
    }
    const QByteArray& viejo = it->second;
    auto [prefijo, sufijo] = comunes(viejo, texto);
    // Never between the bytes of one character: the stretch travels as text.
    while (prefijo > 0 && (static_cast<unsigned char>(viejo[prefijo]) & 0xC0) == 0x80) --prefijo;
    while (sufijo > 0 && (static_cast<unsigned char>(viejo[viejo.size() - sufijo]) & 0xC0) == 0x80) --sufijo;
    ops.append(QJsonObject{{"key", k},
                           {"op", "cambiar"},
                           {"largo", static_cast<double>(viejo.size())},
                           {"desde", static_cast<double>(prefijo)},
                           {"hasta", static_cast<double>(viejo.size() - sufijo)},
                           {"text", QString::fromUtf8(texto.mid(prefijo, texto.size() - sufijo - prefijo))}});
  }
  return ops;
}

std::map<QString, QByteArray> Almacen::instantanea() const {
  QMutexLocker cerrado(&cerrojo_);
  std::map<QString, QByteArray> r = valores_;
  for (const auto& [k, t] : rechazados_) r[k] = t;
  return r;
}

namespace {

// What the page reads through store_load: the stored texts, as the dump gives them.
QJsonObject carga(const Almacen& a) {
  QJsonObject valores;
  for (const auto& [k, v] : a.valores()) valores.insert(k, QString::fromUtf8(v));
  return {{"migrado", a.migrado()}, {"valores", valores}};
}

}  // namespace

namespace {
constexpr qint64 kReserva = 2 * 1024 * 1024;
}  // namespace

QString rutaPendientes(const QString& almacen) { return almacen + ".pendientes.json"; }
QString rutaReserva(const QString& almacen) { return QFileInfo(almacen).absolutePath() + "/reserva-de-espacio"; }

bool guardarPendientes(const Almacen& almacen) {
  const QJsonArray ops = almacen.pendientes();
  if (ops.isEmpty()) return true;
  const QByteArray texto = QJsonDocument(ops).toJson(QJsonDocument::Compact);
  const QString ruta = rutaPendientes(almacen.ruta());
  if (escribirArchivo(ruta, texto, true).ok) return true;
  // The disk is full: the room kept for this moment goes to it.
  QFile::remove(rutaReserva(almacen.ruta()));
  return escribirArchivo(ruta, texto, true).ok;
}

int tomarPendientes(Almacen& almacen) {
  int tomadas = 0;
  const QString ruta = rutaPendientes(almacen.ruta()), reserva = rutaReserva(almacen.ruta());
  QFile f(ruta);
  if (QFileInfo(f).isFile() && f.size() <= kLecturaMaxima && f.open(QIODevice::ReadOnly)) {
    const QJsonArray ops = QJsonDocument::fromJson(f.readAll()).array();
    f.close();
    const auto hechas = ops.isEmpty() ? std::vector<bool>{} : almacen.aplicar(ops);
    tomadas = static_cast<int>(std::count(hechas.begin(), hechas.end(), true));
    // Kept for the next start while the store still refuses some of it.
    if (std::find(hechas.begin(), hechas.end(), false) == hechas.end()) QFile::remove(ruta);
  }
  if (QFileInfo(reserva).size() != kReserva) escribirArchivo(reserva, QByteArray(kReserva, '\0'), true);
  return tomadas;
}

void registrarAlmacen(Puente& puente, Almacen& almacen) {
  puente.registrar("store_load", [&almacen](const QJsonObject&) {
    if (!almacen.abierto()) return Respuesta::falla("almacen cerrado");
    almacen.paginaReleyo();  // the page takes the stored texts from here on
    return Respuesta::exito(carga(almacen));
  });
  puente.registrar("store_migrate", [&almacen](const QJsonObject& a) {
    if (!almacen.migrar(a.value("valores").toObject())) return Respuesta::falla("no se pudo migrar");
    almacen.paginaReleyo();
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
  // An intake's photo, kept before the order that shows it: the order stores the
  // reference. What is no photo of ours (another kind of image, too big, a few bytes
  // that stay inside their text anyway) answers null, and the page holds no photo.
  puente.registrarLento("photo_save", [&almacen](const QJsonObject& a) -> Trabajo {
    const QJsonValue v = a.value("url");
    // Refused before a copy is made: a text of hundreds of megabytes stops here.
    if (!v.isString() || v.toString().size() > fotos::kMaximo) return [] { return Respuesta::exito(QJsonValue()); };
    return [&almacen, url = v.toString().toUtf8()] {
      if (!Almacen::esFoto(url)) return Respuesta::exito(QJsonValue());
      const auto ref = almacen.guardarFoto(url);
      return ref ? Respuesta::exito(QString::fromUtf8(*ref)) : Respuesta::falla("foto no guardada");
    };
  });
  puente.forma("store_migrate", {{"valores", Tipo::objeto}});
  puente.forma("store_apply", {{"ops", Tipo::lista}, {"entero", Tipo::booleano, false}});
  puente.forma("photo_save", {{"url", Tipo::texto}});
}

}  // namespace vora::host
