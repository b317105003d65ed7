#pragma once
// Restoring an automatic backup in the host: the file is read here, never handed
// whole to the page (which cannot hold a text past 400 MB), so every backup the
// program writes, up to the store's own cap, can come back.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "puente.h"

namespace vora::host {

class Almacen;

// The texts under "data" of a backup or export, as its JSON strings hold them (the
// page's keys "taller_…" only, members that are not text left out, as the page's
// own restore does); nothing when the text is not such a JSON object.
std::optional<std::vector<std::pair<QString, QByteArray>>> datosDeCopia(QByteArrayView texto);

// Writes the backup at `ruta` into the store, all or nothing.
Respuesta restaurarArchivo(Almacen& almacen, const QString& ruta, qint64 limite);

// backup_restore {name}: an automatic backup, by its name.
void registrarRestaurar(Puente& puente, Almacen& almacen);

}  // namespace vora::host
