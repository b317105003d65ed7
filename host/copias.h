#pragma once
// The backup file service: four commands over one folder of the user's profile
// (application data of "com.vora.taller", then "copias"). The commands know
// nothing of what the files hold.

#include <QDateTime>
#include <QString>
#include <string>

#include "puente.h"

namespace vora::host {

// The folder, worked out anew on every call.
QString carpetaCopias();

// Keeps ASCII letters, digits, "-", "_" and "."; empty when nothing is left, when
// what is left begins or ends with "." (Windows drops a final dot), or when it is a
// name Windows keeps for a device ("CON", "nul.json", "COM1").
QString nombreSeguro(const QString& nombre);
// An automatic backup's name for a moment, as the page names them:
// "vora-taller-20261216-093000.json" (local time).
QString nombreDeCopia(const QDateTime& momento);

// Writes `bytes` as the whole file `ruta`, atomically and durably: a crash leaves
// the old file or the new one, never half of one. A private file is readable by its
// owner only from its first byte on.
Respuesta escribirArchivo(const QString& ruta, const QByteArray& bytes, bool privado = false);
// A path as the system seam takes it (UTF-8; the file system's own bytes on Linux).
std::string rutaParaElSistema(const QString& ruta);
// A file's whole text; fails when its bytes are not UTF-8, when it is no regular
// file (a pipe would block for ever), or when it is larger than kLecturaMaxima.
Respuesta leerArchivo(const QString& ruta);
// What the page can take as one text, and so the most a copy may weigh.
inline constexpr qint64 kLecturaMaxima = 400LL * 1024 * 1024;

Respuesta backupWrite(const QString& nombre, const QString& contenido);
Respuesta backupRead(const QString& nombre);
Respuesta backupList();
Respuesta backupDelete(const QString& nombre);

// Removes what writes killed halfway left in a folder of copies (never listed as
// copies, and of no use once the program starts again); how many went.
int limpiarTemporales(const QString& carpeta);

// A file written where the owner chose (an export): while it is being written its
// path is in the settings, so that the temporary file a killed write leaves beside
// it ("<path>.tmp-<pid>-<n>") goes at the next start or the next write there. Only
// those: nothing else in the owner's folder is ever touched.
void escrituraEmpieza(const QString& ruta);
void escrituraTermina(const QString& ruta);
// The temporaries of every write that never ended, and of `ruta`; how many went.
int limpiarEscriturasSueltas(const QString& ruta = {});

void registrarCopias(Puente& puente);

}  // namespace vora::host
