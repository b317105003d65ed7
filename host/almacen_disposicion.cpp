// The store's first layout (one row per key in `valores`) laid out anew in pieces,
// in one transaction, at the first start that finds it.

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <set>

#include "almacen.h"
#include "almacen_sql.h"
#include "fotos.h"

namespace vora::host {

using namespace sql;

namespace {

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

}  // namespace vora::host
