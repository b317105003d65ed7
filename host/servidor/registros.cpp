/*
 * Cuts a JSON list into its records by scanning bytes, without building a JSON tree, so that
 * joining them gives the same text back. finDeValor measures one value, idDe uses it to step over
 * an object's members, and tramosEntre uses both to walk the list. tramosDe adds the checks on the
 * brackets and repeated ids, and enRegistros copies the spans out for unir to join.
 */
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
        // Lands on the string's closing quote, so brackets inside it don't count; an unclosed
        // string gives -2.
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
  // A blank or delimiter at `i` is no value, so a space after a comma refuses the list.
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
    // Nested values were stepped over whole, so their ids never get here.
    if (clave == "\"id\"") return obj.mid(i, finValor - i);
    i = finValor;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<Tramo>> tramosEntre(const QByteArray& texto, qsizetype desde, qsizetype hasta) {
  std::vector<Tramo> r;
  qsizetype i = desde;
  while (i < hasta) {
    const qsizetype fin = finDeValor(texto, i);
    // finDeValor reads up to the text's end, not `hasta`, so a value can overrun the range.
    if (fin < 0 || fin > hasta) return std::nullopt;
    const auto id = idDe(QByteArray::fromRawData(texto.constData() + i, fin - i));
    if (!id) return std::nullopt;
    // The id gets bytes of its own, since the object only borrowed those of `texto`.
    // [{"id":1},{"id":2}] gives [1, 9) and [10, 18).
    r.push_back({i, fin, QByteArray(id->constData(), id->size())});
    if (fin == hasta) return r;
    if (texto[fin] != ',') return std::nullopt;
    i = fin + 1;
  }
  return std::nullopt;  // empty, or a comma at the end
}

std::optional<std::vector<Tramo>> tramosDe(const QByteArray& texto) {
  if (texto.size() < 2 || texto[0] != '[' || texto[texto.size() - 1] != ']') return std::nullopt;
  // tramosEntre refuses an empty range, so "[]" is answered here.
  if (texto.size() == 2) return std::vector<Tramo>{};
  auto r = tramosEntre(texto, 1, texto.size() - 1);
  if (!r) return std::nullopt;
  QSet<QByteArray> vistos;
  for (const auto& t : *r) {
    // Ids compare as raw bytes: 17 and "17" are different.
    if (vistos.contains(t.id)) return std::nullopt;
    vistos.insert(t.id);
  }
  return r;
}

std::optional<std::vector<Registro>> enRegistros(const QByteArray& texto) {
  const auto tramos = tramosDe(texto);
  if (!tramos) return std::nullopt;
  std::vector<Registro> r;
  for (const auto& t : *tramos) r.push_back({t.id, texto.mid(t.inicio, t.fin - t.inicio)});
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
