#include "almacen.h"
#include "almacen_sql.h"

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

using namespace sql;

namespace {

constexpr qint64 kLimitePorDefecto = 2LL * 1024 * 1024 * 1024;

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
                "trozos BLOB NOT NULL, largo INTEGER, cuando INTEGER NOT NULL)") ||
      // The version of each of the shop's server rows these texts hold (a server in use).
      !ejecutar("CREATE TABLE IF NOT EXISTS servidor_vistos (clave TEXT NOT NULL, id TEXT NOT NULL, "
                "version INTEGER NOT NULL, PRIMARY KEY (clave, id)) WITHOUT ROWID"))
    return false;
  // Files from before lengths were kept: the column comes, empty, and is filled once.
  bool conLargo = false;
  {
    Sentencia columnas(db_, "PRAGMA table_info(claves)");
    while (columnas && sqlite3_step(*columnas) == SQLITE_ROW) conLargo = conLargo || columna(*columnas, 1) == "largo";
  }
  return conLargo || ejecutar("ALTER TABLE claves ADD COLUMN largo INTEGER");
}

void Almacen::limpiarFotos() {
  // Images no stored text refers to any more (an intake left unsaved, an order
  // deleted): only at the start, when nothing in flight can still point at them.
  if (fotos_.empty()) return;
  std::set<QByteArray> usadas;
  for (const auto& [k, v] : valores_) {
    const auto t = textoDe(k);
    if (!t) return;  // what it refers to cannot be told: every image stays
    for (auto& h : fotos::referencias(*t)) usadas.insert(std::move(h));
  }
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
  const std::optional<QByteArray> leido =
      valores_.count(clave) && !piezas.ids.empty() ? textoDe(clave) : std::optional<QByteArray>(QByteArray());
  if (!leido) return false;  // the old text cannot be read: nothing is changed
  const QByteArray& viejo = *leido;
  if (!piezas.ids.empty() && viejo == *nuevo) return true;
  const auto [prefijo, sufijo] = piezas.ids.empty() ? std::pair<qsizetype, qsizetype>{0, 0} : comunes(viejo, *nuevo);
  return escribirTrozos(
      clave, prefijo, sufijo, nuevo->size(),
      [nuevo](qsizetype desde, qsizetype hasta, const QByteArray&) { return nuevo->mid(desde, hasta - desde); },
      piezas);
}

bool Almacen::escribirTrozos(const QString& clave, qsizetype prefijo, qsizetype sufijo, qsizetype largoNuevo,
                             const Region& region, Piezas& piezas, bool conViejos) {
  const trozos::Plan plan = trozos::planear(piezas.largos, prefijo, sufijo, largoNuevo);
  // What the replaced pieces held, read before they go.
  QByteArray viejos;
  if (conViejos) {
    viejos = textoCrudo(std::vector<qint64>(piezas.ids.begin() + static_cast<qsizetype>(plan.primero),
                                            piezas.ids.begin() + static_cast<qsizetype>(plan.fin)));
    qsizetype esperado = 0;
    for (size_t i = plan.primero; i < plan.fin; ++i) esperado += piezas.largos[i];
    if (viejos.size() != esperado) return false;  // the file could not be read: nothing is changed
  }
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
  const QByteArray nuevos = region(plan.desde, plan.desde + total, viejos);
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

QByteArray Almacen::textoCrudo(const std::vector<qint64>& ids) const {
  Sentencia trozo(db_, "SELECT texto FROM trozos WHERE id = ?1");
  QByteArray texto;
  for (qint64 id : ids) {
    sqlite3_stmt* s = trozo.otraVez();
    sqlite3_bind_int64(s, 1, id);
    if (trozo && sqlite3_step(s) == SQLITE_ROW) texto.append(columna(s, 0));
  }
  return texto;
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

void Almacen::paginaReleyo() const {
  QMutexLocker cerrado(&cerrojo_);
  formaPagina_.clear();
}

QByteArray Almacen::volcado(qsizetype cabecera) const {
  paginaReleyo();  // the page reads the stored texts now: references where images were
  QMutexLocker cerrado(&cerrojo_);
  QByteArray out;
  out.reserve(cabecera + static_cast<qsizetype>(ocupado_) + static_cast<qsizetype>(valores_.size()) * 8 + 1);
  out.append(cabecera, '\0');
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
    largo(largoDe(k));
    if (!enDisco_.count(k)) {
      out.append(v);
    } else if (const auto t = textoDe(k)) {
      out.append(*t);
    } else {
      return QByteArray();  // no dump rather than one with a text cut short
    }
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
    const std::optional<QByteArray> leido = textoDe(k);
    if (!leido) {  // the stored text cannot be read: the refused one goes whole
      ops.append(QJsonObject{{"key", k}, {"op", "set"}, {"text", QString::fromUtf8(texto)}});
      continue;
    }
    const QByteArray& viejo = *leido;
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
  auto r = todosLosTextos(rechazados_);
  if (!r) return {};
  for (const auto& [k, t] : rechazados_) (*r)[k] = t;
  return *r;
}

std::optional<std::map<QString, QByteArray>> Almacen::todosLosTextos(
    const std::map<QString, QByteArray>& sinLeer) const {
  std::map<QString, QByteArray> r = valores_;  // shared, not copied
  for (const auto& [k, n] : enDisco_) {
    if (sinLeer.count(k)) continue;
    const auto t = textoDe(k);
    if (!t) return std::nullopt;
    r[k] = *t;
  }
  return r;
}

std::shared_ptr<Almacen::Momento> Almacen::momento() const {
  QMutexLocker cerrado(&cerrojo_);
  auto m = std::make_shared<Momento>();
  m->textos_ = valores_;  // shared, not copied
  if (!enDisco_.empty()) {
    sqlite3* lector = nullptr;
    // The read transaction starts with its first read: the file as it stands now.
    if (sqlite3_open_v2(rutaParaElSistema(ruta_).c_str(), &lector, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_exec(lector, "BEGIN; SELECT count(*) FROM trozos", nullptr, nullptr, nullptr) == SQLITE_OK) {
      m->lector_ = lector;
      for (const auto& [k, n] : enDisco_) m->enDisco_[k] = {piezas_.at(k).ids, n};
    } else {
      sqlite3_close(lector);
      auto t = todosLosTextos(rechazados_);
      m->fallido_ = !t;
      if (t) m->textos_ = std::move(*t);
    }
  }
  for (const auto& [k, t] : rechazados_) {
    m->textos_[k] = t;
    m->enDisco_.erase(k);
  }
  return m;
}

Almacen::Momento::~Momento() {
  if (lector_) sqlite3_close(lector_);  // its read transaction ends with it
}

std::optional<std::map<QString, QByteArray>> Almacen::Momento::textos() {
  if (fallido_) return std::nullopt;
  if (lector_) {
    {
      Sentencia trozo(lector_, "SELECT texto FROM trozos WHERE id = ?1");
      for (const auto& [k, piezas] : enDisco_) {
        QByteArray t;
        t.reserve(piezas.second);
        for (qint64 id : piezas.first) {
          sqlite3_stmt* s = trozo.otraVez();
          sqlite3_bind_int64(s, 1, id);
          if (!trozo || sqlite3_step(s) != SQLITE_ROW) return std::nullopt;
          t.append(static_cast<const char*>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0));
        }
        if (t.size() != piezas.second) return std::nullopt;
        textos_[k] = std::move(t);
      }
    }
    enDisco_.clear();
    sqlite3_close(lector_);
    lector_ = nullptr;
  }
  return textos_;
}

std::optional<std::map<QString, QByteArray>> Almacen::textos() const {
  QMutexLocker cerrado(&cerrojo_);
  return todosLosTextos({});
}

std::optional<QByteArray> Almacen::texto(const QString& clave) const {
  QMutexLocker cerrado(&cerrojo_);
  if (!valores_.count(clave)) return std::nullopt;
  return textoDe(clave);
}

std::vector<QString> Almacen::claves() const {
  QMutexLocker cerrado(&cerrojo_);
  std::vector<QString> r;
  for (const auto& [k, v] : valores_) r.push_back(k);
  return r;
}

std::optional<QByteArray> Almacen::textoDe(const QString& clave) const {
  const auto d = enDisco_.find(clave);
  if (d == enDisco_.end()) return valores_.at(clave);
  QByteArray t = textoCrudo(piezas_.at(clave).ids);
  if (t.size() != d->second) return std::nullopt;
  return t;
}

qsizetype Almacen::largoDe(const QString& clave) const {
  const auto it = enDisco_.find(clave);
  return it == enDisco_.end() ? valores_.at(clave).size() : it->second;
}

void Almacen::soltarTextos(qsizetype desde) {
  QMutexLocker cerrado(&cerrojo_);
  soltarDesde_ = desde;
  soltarLargos();
}

void Almacen::soltarLargos() {
  if (!soltarDesde_ || seguir_) return;
  for (auto& [k, v] : valores_)
    if (!enDisco_.count(k) && v.size() >= *soltarDesde_) {
      enDisco_[k] = v.size();
      v = QByteArray();
    }
}

// A text that cannot be read back stays in the file alone (and is not sent).
void Almacen::traerTextos() {
  for (auto it = enDisco_.begin(); it != enDisco_.end();) {
    if (const auto t = textoDe(it->first)) {
      valores_[it->first] = *t;
      it = enDisco_.erase(it);
    } else {
      ++it;
    }
  }
}

namespace {

// What the page reads through store_load: the stored texts, as the dump gives them.
// A text the file cannot give back whole fails the load: a page that found a key
// missing would write its empty value over it.
Respuesta carga(const Almacen& a) {
  const auto textos = a.textos();
  if (!textos) return Respuesta::falla("no se pudo leer el almacen");
  QJsonObject valores;
  for (const auto& [k, v] : *textos) valores.insert(k, QString::fromUtf8(v));
  return Respuesta::exito(QJsonObject{{"migrado", a.migrado()}, {"valores", valores}});
}

}  // namespace

void registrarAlmacen(Puente& puente, Almacen& almacen) {
  puente.registrar("store_load", [&almacen](const QJsonObject&) {
    if (!almacen.abierto()) return Respuesta::falla("almacen cerrado");
    almacen.paginaReleyo();  // the page takes the stored texts from here on
    return carga(almacen);
  });
  puente.registrar("store_migrate", [&almacen](const QJsonObject& a) {
    if (!almacen.migrar(a.value("valores").toObject())) return Respuesta::falla("no se pudo migrar");
    almacen.paginaReleyo();
    return carga(almacen);
  });
  // The next start's first screen comes with a batch (a few kilobytes; a screen of
  // ready orders at most).
  constexpr qsizetype kPortadaMaxima = 1 << 20;
  // Committing megabytes (an import) takes a while: on the worker thread, while the
  // bridge's queue holds every other command back.
  puente.registrarLento("store_apply", [&almacen](const QJsonObject& a) -> Trabajo {
    const QJsonValue p = a.value("portada");
    std::optional<QByteArray> portada;
    if (p.isString()) portada = p.toString().toUtf8();
    return [&almacen, ops = a.value("ops").toArray(), entero = a.value("entero").toBool(), portada] {
      QJsonArray r;
      for (bool hecha : almacen.aplicar(ops, entero, portada ? &*portada : nullptr)) r.append(hecha);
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
  puente.forma("store_apply", {{"ops", Tipo::lista},
                               {"entero", Tipo::booleano, false},
                               {"portada", Tipo::texto, false,
                                [](const QJsonValue& v) { return v.toString().size() <= kPortadaMaxima; }}});
  puente.forma("photo_save", {{"url", Tipo::texto}});
}

}  // namespace vora::host
