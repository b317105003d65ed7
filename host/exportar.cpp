#include "exportar.h"

#include <QJsonObject>

#include "copias.h"
#include "dialogos.h"

namespace vora::host {

namespace {

// The dialog, here; the writing, wherever the returned work runs.
Trabajo elegirYEscribir(QWidget* padre, const QString& nombre, const QString& texto) {
  const QString ruta = elegirDondeGuardar(padre, nombre, tipoPorNombre(nombre));
  if (ruta.isEmpty()) return [] { return Respuesta::exito(QJsonObject{{"guardado", false}}); };
  limpiarEscriturasSueltas(ruta);
  escrituraEmpieza(ruta);
  return [ruta, texto] {
    // The export holds customers' phones and unlock codes: for its owner's eyes only.
    const Respuesta r = escribirArchivo(ruta, texto.toUtf8(), /*privado=*/true);
    escrituraTermina(ruta);
    if (!r.ok) return r;
    return Respuesta::exito(QJsonObject{{"guardado", true}});
  };
}

}  // namespace

Respuesta guardarArchivo(QWidget* padre, const QString& nombre, const QString& texto) {
  return elegirYEscribir(padre, nombre, texto)();
}

void registrarExportar(Puente& puente, QWidget* ventana) {
  puente.registrarLento("file_save", [ventana](const QJsonObject& a) {
    return elegirYEscribir(ventana, a.value("name").toString(), a.value("text").toString());
  });
  puente.forma("file_save", {{"name", Tipo::texto, true, conForma(".{1,255}")}, {"text", Tipo::texto}});
}

}  // namespace vora::host
