// What the store keeps for the shop's server: which keys changed since the server
// took them (in memory: after a restart every key is compared anyway), and the
// version of every server row its texts hold (in the file: what this PC had seen
// when it stopped, so that what another PC wrote meanwhile is merged, not overwritten).

#include "almacen.h"
#include "almacen_sql.h"

namespace vora::host {

using namespace sql;

void Almacen::notarParaServidor(const QString& clave, std::optional<TramoServidor> tramo) {
  auto it = paraServidor_.find(clave);
  if (it == paraServidor_.end()) {
    paraServidor_[clave] = tramo;
    return;
  }
  if (!it->second || !tramo) {
    it->second.reset();
    return;
  }
  // Two changes one after the other are one change of what neither kept: the bytes
  // before both and those after both.
  TramoServidor& a = *it->second;
  const qsizetype sufijo = std::min(a.largoViejo - a.hasta, tramo->largoViejo - tramo->hasta);
  a.desde = std::min(a.desde, tramo->desde);
  a.hasta = a.largoViejo - sufijo;
}

void Almacen::seguirParaServidor(std::function<void()> aviso) {
  QMutexLocker cerrado(&cerrojo_);
  seguir_ = true;
  traerTextos();  // the exchange reads them at every change
  aviso_ = std::move(aviso);
  paraServidor_.clear();
  for (const auto& [k, v] : valores_) paraServidor_[k] = std::nullopt;
}

void Almacen::dejarDeSeguir() {
  QMutexLocker cerrado(&cerrojo_);
  seguir_ = false;
  aviso_ = nullptr;
  paraServidor_.clear();
  soltarLargos();
}

Almacen::ParaServidor Almacen::cambiosParaServidor() {
  QMutexLocker cerrado(&cerrojo_);
  ParaServidor r;
  std::map<QString, std::optional<TramoServidor>> siguen;  // texts the file could not give back
  for (const auto& [k, t] : paraServidor_) {
    const auto v = valores_.find(k);
    std::optional<QByteArray> texto;
    if (v != valores_.end()) {
      texto = textoDe(k);
      if (!texto) {
        siguen[k] = t;
        continue;
      }
    }
    r.textos[k] = texto;
    if (t && v != valores_.end()) r.tramos[k] = *t;
  }
  paraServidor_ = std::move(siguen);
  r.entero = std::exchange(enteroParaServidor_, false);
  return r;
}

void Almacen::devolverParaServidor(const std::vector<QString>& claves, bool entero) {
  QMutexLocker cerrado(&cerrojo_);
  enteroParaServidor_ = enteroParaServidor_ || entero;
  for (const QString& k : claves) paraServidor_[k] = std::nullopt;
}

std::map<std::pair<QString, QByteArray>, qint64> Almacen::vistosDelServidor() const {
  QMutexLocker cerrado(&cerrojo_);
  std::map<std::pair<QString, QByteArray>, qint64> r;
  if (!db_) return r;
  Sentencia leer(db_, "SELECT clave, id, version FROM servidor_vistos");
  if (!leer) return r;
  while (sqlite3_step(*leer) == SQLITE_ROW)
    r[{QString::fromUtf8(columna(*leer, 0)), columna(*leer, 1)}] = sqlite3_column_int64(*leer, 2);
  return r;
}

bool Almacen::anotarVistos(const std::vector<Visto>& vistos) {
  QMutexLocker cerrado(&cerrojo_);
  if (!db_ || !ejecutar("BEGIN IMMEDIATE")) return false;
  Sentencia poner(db_, "INSERT OR REPLACE INTO servidor_vistos (clave, id, version) VALUES (?1, ?2, ?3)");
  Sentencia quitar(db_, "DELETE FROM servidor_vistos WHERE clave = ?1 AND id = ?2");
  bool bien = poner && quitar;
  for (const Visto& v : vistos) {
    if (!bien) break;
    sqlite3_stmt* s = v.version > 0 ? *poner : *quitar;
    sqlite3_reset(s);
    enlazarTexto(s, 1, v.clave.toUtf8());
    enlazarTexto(s, 2, v.id.isNull() ? QByteArray("") : v.id);
    if (v.version > 0) sqlite3_bind_int64(s, 3, v.version);
    bien = sqlite3_step(s) == SQLITE_DONE;
  }
  if (bien && ejecutar("COMMIT")) return true;
  ejecutar("ROLLBACK");
  return false;
}

bool Almacen::olvidarVistos() {
  QMutexLocker cerrado(&cerrojo_);
  return db_ && ejecutar("DELETE FROM servidor_vistos");
}

std::optional<QByteArray> Almacen::meta(const QString& clave) const {
  QMutexLocker cerrado(&cerrojo_);
  if (!db_) return std::nullopt;
  Sentencia leer(db_, "SELECT valor FROM meta WHERE clave = ?1");
  if (!leer) return std::nullopt;
  enlazarTexto(*leer, 1, clave.toUtf8());
  if (sqlite3_step(*leer) != SQLITE_ROW) return std::nullopt;
  return columna(*leer, 0);
}

bool Almacen::ponerMeta(const QString& clave, const QByteArray& valor) {
  QMutexLocker cerrado(&cerrojo_);
  if (!db_) return false;
  Sentencia poner(db_, "INSERT OR REPLACE INTO meta (clave, valor) VALUES (?1, ?2)");
  if (!poner) return false;
  enlazarTexto(*poner, 1, clave.toUtf8());
  enlazarTexto(*poner, 2, valor);
  return sqlite3_step(*poner) == SQLITE_DONE;
}

}  // namespace vora::host
