#include "ajustes.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "copias.h"
#include "identidad.h"
#include "sistema.h"

namespace vora::host {

std::unique_ptr<QSettings> ajustesDelPrograma() {
#ifdef Q_OS_WIN
  // Beside the data in %LOCALAPPDATA%: the folder's key check and the store's cap
  // belong to this machine, not to a roaming profile.
  auto ajustes = std::make_unique<QSettings>(
      QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/vora.ini", QSettings::IniFormat);
#else
  auto ajustes = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kIdentificador, "vora");
#endif
  // The file holds the folder copy's salt and check value: for its owner's eyes only,
  // in a folder only its owner may enter (an existing one is tightened here too).
  const QString archivo = ajustes->fileName();
  const QString carpeta = QFileInfo(archivo).absolutePath();
  QDir().mkpath(carpeta);
  sistema::carpetaPrivada(rutaParaElSistema(carpeta));
  sistema::archivoPrivado(rutaParaElSistema(archivo));
  return ajustes;
}

}  // namespace vora::host
