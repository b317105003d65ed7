#include "restaurar.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <string>

#include "almacen.h"
#include "copias.h"
#include "sistema.h"
#include "store/copias.h"

namespace vora::host {

namespace {

constexpr const char* kNoSeLeyo = "No se pudo leer la copia";

}  // namespace

Respuesta restaurarArchivo(Almacen& almacen, const QString& ruta, qint64 limite) {
  const QFileInfo info(ruta);
  // A backup holds what the store holds, written out a little longer (its escapes).
  if (!info.isFile() || info.size() > limite + limite / 8) return Respuesta::falla(kNoSeLeyo);
  QJsonArray ops;
  {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return Respuesta::falla(kNoSeLeyo);
    // The page's own reading of a backup, from core: one rule for what a restore writes.
    std::string texto(static_cast<size_t>(info.size()), '\0');
    if (f.read(texto.data(), info.size()) != info.size()) return Respuesta::falla(kNoSeLeyo);
    auto plan = copias::planDeRestauracion(texto);
    std::string().swap(texto);
    if (!plan) return Respuesta::falla(kNoSeLeyo);
    for (auto& [k, v] : *plan) {
      ops.append(QJsonObject{{"key", QString::fromStdString(k)},
                             {"op", "set"},
                             {"text", QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()))}});
      std::string().swap(v);
    }
  }
  sistema::devolverMemoriaLibre();
  const auto hechas = ops.isEmpty() ? std::vector<bool>{} : almacen.aplicar(ops, true);
  ops = {};
  sistema::devolverMemoriaLibre();
  if (std::find(hechas.begin(), hechas.end(), false) != hechas.end()) return Respuesta::falla(kNoSeLeyo);
  return Respuesta::exito(true);
}

void registrarRestaurar(Puente& puente, Almacen& almacen) {
  puente.registrarLento("backup_restore", [&almacen](const QJsonObject& a) -> Trabajo {
    const QString nombre = nombreSeguro(a.value("name").toString());
    return [&almacen, nombre] {
      if (nombre.isEmpty()) return Respuesta::falla(kNoSeLeyo);
      return restaurarArchivo(almacen, carpetaCopias() + "/" + nombre, limiteAlmacen());
    };
  });
  puente.forma("backup_restore", {{"name", Tipo::texto, true, conForma(".{1,255}")}});
}

}  // namespace vora::host
