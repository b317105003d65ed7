#include "ajustes.h"

#include "identidad.h"

namespace vora::host {

std::unique_ptr<QSettings> ajustesDelPrograma() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kIdentificador, "vora");
}

}  // namespace vora::host
