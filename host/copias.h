#pragma once
// The backup file service: four commands over one folder of the user's profile
// (application data of "com.vora.taller", then "copias"). The commands know
// nothing of what the files hold.

#include <QString>

#include "puente.h"

namespace vora::host {

// The folder, worked out anew on every call.
QString carpetaCopias();

// Keeps ASCII letters, digits, "-", "_" and "."; empty when nothing is left or
// what is left begins with ".".
QString nombreSeguro(const QString& nombre);

Respuesta backupWrite(const QString& nombre, const QString& contenido);
Respuesta backupRead(const QString& nombre);
Respuesta backupList();
Respuesta backupDelete(const QString& nombre);

void registrarCopias(Puente& puente);

}  // namespace vora::host
