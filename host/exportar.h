#pragma once
// Files the page hands over to be kept where the owner says (the data export, a
// report's sheet): the system's save dialog, then a private, atomic write. The
// page hears back whether the file was written, so it never claims a save that a
// cancel or a full disk prevented.

#include "puente.h"

class QWidget;

namespace vora::host {

// file_save {name, text}: {"guardado": true} once written, {"guardado": false} when
// the owner cancelled, or the failure with its reason.
Respuesta guardarArchivo(QWidget* padre, const QString& nombre, const QString& texto);

void registrarExportar(Puente& puente, QWidget* ventana);

}  // namespace vora::host
