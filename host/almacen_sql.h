#pragma once
// What the store's files share when they speak to SQLite: statements that finalize
// themselves, bytes bound and read counted (never up to a NUL), a key's list of
// pieces packed as row ids, and what two texts share at both ends.

#include <sqlite3.h>

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace vora::host::sql {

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

inline void enlazar(sqlite3_stmt* s, int i, QByteArrayView b) {
  sqlite3_bind_blob64(s, i, b.data(), static_cast<sqlite3_uint64>(b.size()), SQLITE_STATIC);
}
inline void enlazarTexto(sqlite3_stmt* s, int i, const QByteArray& b) {
  sqlite3_bind_text(s, i, b.constData(), static_cast<int>(b.size()), SQLITE_STATIC);
}
inline QByteArray columna(sqlite3_stmt* s, int i) {
  // Counted, never up to a NUL: a key holding one must not read as a shorter one.
  return QByteArray(static_cast<const char*>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i));
}

// A key's pieces as stored: their row ids, eight bytes each, little-endian.
inline QByteArray empacar(const std::vector<qint64>& ids) {
  QByteArray b(static_cast<qsizetype>(ids.size() * 8), '\0');
  for (size_t i = 0; i < ids.size(); ++i)
    for (int k = 0; k < 8; ++k) b[static_cast<qsizetype>(i * 8 + k)] = static_cast<char>((ids[i] >> (8 * k)) & 0xFF);
  return b;
}
inline std::vector<qint64> desempacar(const QByteArray& b) {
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
inline std::pair<qsizetype, qsizetype> comunes(const QByteArray& a, const QByteArray& b) {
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

}  // namespace vora::host::sql
