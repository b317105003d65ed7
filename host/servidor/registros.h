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

// The list's records in their order; nothing when the text is not such a list (not an
// array, an element without an id or one repeated, a text the records would not give
// back exactly).
std::optional<std::vector<Registro>> enRegistros(const QByteArray& texto);
// The list's text from its records.
QByteArray unir(const std::vector<Registro>& registros);

}  // namespace vora::host::servidor
