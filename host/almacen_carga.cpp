// The store read at start: every key's pieces checked (present, owned once, a whole
// list, their lengths adding up) before anything is shown, and what fails set aside
// only once the owner chose.

#include <QDateTime>
#include <set>

#include "almacen.h"
#include "almacen_sql.h"

namespace vora::host {

using namespace sql;

bool Almacen::cargar(QString* error) {
  valores_.clear();
  enDisco_.clear();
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

void Almacen::anotarLargos() {
  if (!sinLargo_ || !ejecutar("BEGIN IMMEDIATE")) return;
  Sentencia poner(db_, "UPDATE claves SET largo = ?2 WHERE clave = ?1 AND largo IS NULL");
  bool ok = bool(poner);
  for (const auto& [k, v] : valores_) {
    sqlite3_stmt* s = poner.otraVez();
    const QByteArray clave = k.toUtf8();
    enlazarTexto(s, 1, clave);
    sqlite3_bind_int64(s, 2, static_cast<sqlite3_int64>(largoDe(k)));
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
    guardarPortada(nullptr);  // it may show what was set aside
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

}  // namespace vora::host
