#pragma once
// Restoring an automatic backup in the host: the file is read here, never handed
// whole to the page (which cannot hold a text past 400 MB), so every backup the
// program writes, up to the store's own cap, can come back.

#include <QString>

#include "puente.h"

namespace vora::host {

class Almacen;

// Writes the backup at `ruta` into the store, all or nothing.
Respuesta restaurarArchivo(Almacen& almacen, const QString& ruta, qint64 limite);

// backup_restore {name}: an automatic backup, by its name.
void registrarRestaurar(Puente& puente, Almacen& almacen);

}  // namespace vora::host
