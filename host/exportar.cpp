#include "exportar.h"

#include <QFileInfo>
#include <QJsonObject>

#include "copias.h"
#include "dialogos.h"

namespace vora::host {

Respuesta guardarArchivo(QWidget* padre, const QString& nombre, const QString& texto) {
  const QString ruta = elegirDondeGuardar(padre, nombre, tipoPorNombre(nombre));
  if (ruta.isEmpty()) return Respuesta::exito(QJsonObject{{"guardado", false}});
  // The export holds customers' phones and unlock codes: for its owner's eyes only.
  const Respuesta r = escribirArchivo(QFileInfo(ruta).absolutePath(), ruta, texto.toUtf8(), /*privado=*/true);
  if (!r.ok) return r;
  return Respuesta::exito(QJsonObject{{"guardado", true}});
}

void registrarExportar(Puente& puente, QWidget* ventana) {
  puente.registrar("file_save", [ventana](const QJsonObject& a) {
    return guardarArchivo(ventana, a.value("name").toString(), a.value("text").toString());
  });
}

}  // namespace vora::host
