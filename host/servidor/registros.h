#pragma once
// A key's text as the shop's server keeps it. A list of records that each carry their
// own "id" (orders, parts, expenses…) is one row per record, so that two PCs changing
// two orders never touch the same row; any other text is a row of its own. The rows
// give the text back byte for byte: a text they could not is kept whole.

#include <QByteArray>
#include <optional>
#include <vector>

namespace vora::host::servidor {

struct Registro {
  QByteArray id;     // the raw JSON of its "id" member ("17", "\"a\"")
  QByteArray texto;  // the record's own JSON, as it stands in the list
};

// Where a record stands in its list's text: [inicio, fin), and its id.
struct Tramo {
  qsizetype inicio = 0, fin = 0;
  QByteArray id;
};

// The records between `desde` and `hasta` of a list's text, which must start at a
// record's first byte and end at one's last, the records separated by commas alone;
// nothing otherwise (an element without an id, spaces, anything else).
std::optional<std::vector<Tramo>> tramosEntre(const QByteArray& texto, qsizetype desde, qsizetype hasta);
// Every record of the list, or nothing when the text is not such a list (not an
// array, an element without an id or one repeated, a text the records would not
// give back exactly).
std::optional<std::vector<Tramo>> tramosDe(const QByteArray& texto);

// The list's records in their order, as tramosDe finds them.
std::optional<std::vector<Registro>> enRegistros(const QByteArray& texto);
// The list's text from its records.
QByteArray unir(const std::vector<Registro>& registros);

}  // namespace vora::host::servidor
