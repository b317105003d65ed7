#pragma once
// The backup of this moment: its file's name and text. The page takes it through a
// binding of its own, as plain text: the file runs to megabytes, and wrapping it in
// a JSON answer would escape it a second time only for the page to parse it back.

#include <optional>
#include <string>
#include <utility>

namespace vora {

class App;

// "name\ntext" (a name has no line break), built in one buffer: the file runs to
// megabytes, and joining the two afterwards would copy them once more. With
// `reemplazo` (key, text), that text stands in for the key's stored one.
std::string copiaAhora(App& app, const std::optional<std::pair<std::string, std::string>>& reemplazo = {});

}  // namespace vora
