#pragma once
// Which shop's server this PC works with: the address, database, user and password in
// a file only its owner can read (0600, in a folder of 0700), and the server's
// certificate pinned beside it. No file: the program keeps its data on this PC alone.

#include <QString>
#include <optional>

#include "servidor/conexion.h"

namespace vora::host::servidor {

// The folder of those files, in the program's data folder.
QString carpetaServidor();
std::optional<DatosServidor> datosGuardados(const QString& carpeta = carpetaServidor());
bool guardarDatos(const DatosServidor& d, const QString& carpeta = carpetaServidor());
bool olvidarDatos(const QString& carpeta = carpetaServidor());

}  // namespace vora::host::servidor
