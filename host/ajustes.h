#pragma once
// The host's own settings (the store's cap, the folder of the encrypted copies):
// one INI file in the user's configuration folder, named here only.

#include <QSettings>
#include <memory>

namespace vora::host {

// ~/.config/com.vora.taller/vora.ini on Linux.
std::unique_ptr<QSettings> ajustesDelPrograma();

}  // namespace vora::host
