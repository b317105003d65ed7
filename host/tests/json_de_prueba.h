#pragma once
// Fixtures written as the program writes its files: a text as a JSON string in
// core's escaping (the one the page and the host's backups use).

#include <QByteArray>
#include <QByteArrayView>
#include <string_view>

#include "json/json.h"

namespace vora::host::prueba {

inline void escaparJson(QByteArrayView texto, QByteArray& destino) {
  destino +=
      QByteArray::fromStdString(vora::json::texto(std::string_view(texto.data(), static_cast<size_t>(texto.size()))));
}

}  // namespace vora::host::prueba
