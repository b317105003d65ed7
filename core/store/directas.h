#pragma once
// The keys that bypass get/set: the PIN (plain text) and the closings (JSON text
// written without scheduling a backup or raising the storage-full alert).

#include <optional>
#include <string>

#include "store/store.h"

namespace vora {

std::optional<std::string> leerPin(Store& store);
void escribirPin(Store& store, const std::string& guardado);

// The closings, newest first; an absent or unreadable key reads as an empty array.
rapidjson::Document leerCierres(Store& store);
// Writes the list cut to its first 120 entries; a refused write is ignored: the
// closings reach the next backup that another change triggers.
void escribirCierres(Store& store, const rapidjson::Value& cierres);

}  // namespace vora
