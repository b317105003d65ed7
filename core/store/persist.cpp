/*
 * Turns JSON text into a document, throwing std::logic_error with the text when parsing fails.
 */
#include "store/persist.h"

#include <stdexcept>

namespace vora {

rapidjson::Document documento(const char* jsonText) {
  auto doc = json::parse(jsonText);
  if (!doc) throw std::logic_error(std::string("JSON por defecto inválido: ") + jsonText);
  return std::move(*doc);
}

}  // namespace vora
