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

// Writes `bytes` as the whole file `ruta` inside `carpeta`, atomically and durably:
// a crash leaves the old file or the new one, never half of one. A private file is
// readable by its owner only from its first byte on.
Respuesta escribirArchivo(const QString& carpeta, const QString& ruta, const QByteArray& bytes, bool privado = false);
// A file's whole text; fails when its bytes are not UTF-8.
Respuesta leerArchivo(const QString& ruta);

Respuesta backupWrite(const QString& nombre, const QString& contenido);
Respuesta backupRead(const QString& nombre);
Respuesta backupList();
Respuesta backupDelete(const QString& nombre);

void registrarCopias(Puente& puente);

}  // namespace vora::host
