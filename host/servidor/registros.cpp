#include "servidor/registros.h"

#include <QSet>

namespace vora::host::servidor {

namespace {

bool blanco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where the JSON value that starts at `i` ends (one past it), or -1.
qsizetype finDeValor(const QByteArray& t, qsizetype i) {
  const qsizetype n = t.size();
  if (i >= n) return -1;
  if (t[i] == '"') {
    for (qsizetype j = i + 1; j < n; ++j) {
      if (t[j] == '\\')
        ++j;
      else if (t[j] == '"')
        return j + 1;
    }
    return -1;
  }
  if (t[i] == '{' || t[i] == '[') {
    int hondo = 0;
    for (qsizetype j = i; j < n; ++j) {
      const char c = t[j];
      if (c == '"') {
        j = finDeValor(t, j) - 1;
        if (j < 0) return -1;
      } else if (c == '{' || c == '[') {
        ++hondo;
      } else if (c == '}' || c == ']') {
        if (--hondo == 0) return j + 1;
      }
    }
    return -1;
  }
  qsizetype j = i;
  while (j < n && t[j] != ',' && t[j] != '}' && t[j] != ']' && !blanco(t[j])) ++j;
  return j > i ? j : -1;
}

// The raw value of the object's own "id" member (not one of a nested object).
std::optional<QByteArray> idDe(const QByteArray& obj) {
  if (obj.isEmpty() || obj[0] != '{') return std::nullopt;
  qsizetype i = 1;
  const qsizetype n = obj.size();
  while (i < n) {
    while (i < n && (blanco(obj[i]) || obj[i] == ',')) ++i;
    if (i >= n || obj[i] == '}') return std::nullopt;
    const qsizetype finClave = finDeValor(obj, i);
    if (finClave < 0 || obj[i] != '"') return std::nullopt;
    const QByteArray clave = obj.mid(i, finClave - i);
    i = finClave;
    while (i < n && blanco(obj[i])) ++i;
    if (i >= n || obj[i] != ':') return std::nullopt;
    ++i;
    while (i < n && blanco(obj[i])) ++i;
    const qsizetype finValor = finDeValor(obj, i);
    if (finValor < 0) return std::nullopt;
    if (clave == "\"id\"") return obj.mid(i, finValor - i);
    i = finValor;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<Registro>> enRegistros(const QByteArray& texto) {
  if (texto.size() < 2 || texto[0] != '[') return std::nullopt;
  std::vector<Registro> r;
  QSet<QByteArray> vistos;
  qsizetype i = 1;
  const qsizetype n = texto.size();
  if (texto == "[]") return r;
  while (i < n) {
    const qsizetype fin = finDeValor(texto, i);
    if (fin < 0) return std::nullopt;
    Registro x;
    x.texto = texto.mid(i, fin - i);
    const auto id = idDe(x.texto);
    if (!id || vistos.contains(*id)) return std::nullopt;
    vistos.insert(*id);
    x.id = *id;
    r.push_back(std::move(x));
    if (fin < n && texto[fin] == ',') {
      i = fin + 1;
    } else if (fin == n - 1 && texto[fin] == ']') {
      break;
    } else {
      return std::nullopt;  // spaces, or anything after the list: kept whole
    }
  }
  if (r.empty()) return std::nullopt;
  return r;
}

QByteArray unir(const std::vector<Registro>& registros) {
  QByteArray t("[");
  for (size_t i = 0; i < registros.size(); ++i) {
    if (i) t += ',';
    t += registros[i].texto;
  }
  return t + ']';
}

}  // namespace vora::host::servidor
