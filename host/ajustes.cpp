#include "ajustes.h"

#include <QStandardPaths>

#include "identidad.h"

namespace vora::host {

std::unique_ptr<QSettings> ajustesDelPrograma() {
#ifdef Q_OS_WIN
  // Beside the data in %LOCALAPPDATA%: the folder's key check and the store's cap
  // belong to this machine, not to a roaming profile.
  return std::make_unique<QSettings>(
      QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/vora.ini", QSettings::IniFormat);
#else
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kIdentificador, "vora");
#endif
}

}  // namespace vora::host
