// What a close on a full disk could not keep: written beside the store, into room
// kept for that moment, and taken in at the next start.

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

#include "almacen.h"
#include "copias.h"

namespace vora::host {

namespace {
constexpr qint64 kReserva = 2 * 1024 * 1024;
}  // namespace

QString rutaPendientes(const QString& almacen) { return almacen + ".pendientes.json"; }
QString rutaReserva(const QString& almacen) { return QFileInfo(almacen).absolutePath() + "/reserva-de-espacio"; }

bool guardarPendientes(const Almacen& almacen) {
  const QJsonArray ops = almacen.pendientes();
  if (ops.isEmpty()) return true;
  const QByteArray texto = QJsonDocument(ops).toJson(QJsonDocument::Compact);
  const QString ruta = rutaPendientes(almacen.ruta());
  if (escribirArchivo(ruta, texto, true).ok) return true;
  // The disk is full: the room kept for this moment goes to it.
  QFile::remove(rutaReserva(almacen.ruta()));
  return escribirArchivo(ruta, texto, true).ok;
}

int tomarPendientes(Almacen& almacen) {
  int tomadas = 0;
  const QString ruta = rutaPendientes(almacen.ruta()), reserva = rutaReserva(almacen.ruta());
  QFile f(ruta);
  if (QFileInfo(f).isFile() && f.size() <= kLecturaMaxima && f.open(QIODevice::ReadOnly)) {
    const QJsonArray ops = QJsonDocument::fromJson(f.readAll()).array();
    f.close();
    const auto hechas = ops.isEmpty() ? std::vector<bool>{} : almacen.aplicar(ops);
    tomadas = static_cast<int>(std::count(hechas.begin(), hechas.end(), true));
    // Kept for the next start while the store still refuses some of it.
    if (std::find(hechas.begin(), hechas.end(), false) == hechas.end()) QFile::remove(ruta);
  }
  if (QFileInfo(reserva).size() != kReserva) escribirArchivo(reserva, QByteArray(kReserva, '\0'), true);
  return tomadas;
}

}  // namespace vora::host
