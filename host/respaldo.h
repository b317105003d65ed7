#pragma once
// The backup and export files, written by the host from its own store: the page
// no longer builds megabytes of text to hand over. Core's writer lays them out
// (store/escritor.h: keys "taller_…" in byte order, each text escaped as
// JSON.stringify escapes it); the host puts the images back in place of their
// references and streams the parts to a temporary file that takes the name only
// once it is whole on the disk.

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <utility>

#include "puente.h"

namespace vora::host {

class Almacen;

enum class FormatoRespaldo {
  copia,        // {"app":"taller","ver":1,"ts":…,"data":{…}}, without spaces
  exportacion,  // two-space indented, "app": "VORA Dozezu", "fecha": the moment in ISO form
};

// Writes `ruta` with every "taller_" key of `datos`; `marca` is the moment as the
// page's core wrote it (a number of milliseconds for a copy, the ISO text for an
// export). Images come from the store.
Respuesta escribirRespaldo(const Almacen& almacen, const std::map<QString, QByteArray>& datos, const QString& ruta,
                           FormatoRespaldo formato, const QByteArray& marca);

// The same file as one text (for the encrypted folder copy).
QByteArray textoDeRespaldo(const Almacen& almacen, const std::map<QString, QByteArray>& datos, FormatoRespaldo formato,
                           const QByteArray& marca);

// backup_make {name, ts, key?, text?}: the automatic backup of this moment, aside
// from the queue of store writes. export_save {name, fecha}: the save dialog, then
// the export file.
void registrarRespaldos(Puente& puente, Almacen& almacen, QWidget* ventana);

}  // namespace vora::host
