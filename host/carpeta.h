#pragma once
// The folder of the encrypted copies, chosen by the owner (a cloud-synced folder,
// a USB stick). The host keeps its path, the passphrase's salt and a check value
// in its settings, and touches only our own copies in it: names made of the backup
// prefix, digits and hyphens, with the ".vora" ending. The page encrypts the copies
// it writes; the host opens one to restore it.

#include <QByteArrayView>
#include <QString>

#include "puente.h"

class QWidget;

namespace vora::host {

// "vora-taller-20261215-100012.vora" and the like; nothing else is ours to touch.
bool nombreCifradoValido(const QString& nombre);

class CarpetaCifrada {
 public:
  // The settings and how the folder is: {carpeta, sal, verificador, disponible, ultima}.
  Respuesta estado() const;
  // Asks the owner for a folder; it is kept only once the page sets a passphrase.
  Respuesta elegir(QWidget* padre);
  Respuesta fijar(const QString& sal, const QString& verificador);
  Respuesta olvidar();
  Respuesta escribir(const QString& nombre, const QString& contenido) const;
  Respuesta escribirBytes(const QString& nombre, const QByteArray& contenido) const;
  // The last copy of a run, written by the host itself as the program closes: the
  // backup text of that moment (`nombreRespaldo`, the ".json" name of the disk copy)
  // encrypted with this run's key. Nothing when no key was given this run or the
  // folder is not there.
  Respuesta copiaAlCerrar(const QString& nombreRespaldo, QByteArrayView texto) const;
  Respuesta listar() const;
  Respuesta borrar(const QString& nombre) const;
  // The folder the settings name (empty when none is chosen).
  QString carpeta() const;

  // The copies' key for this run, handed over by the page once the owner typed the
  // passphrase: a reload of the page (an import, a restore) asks for it again here
  // instead of the owner. Memory only: never written, never logged; gone with the
  // folder or the program.
  void guardarClave(const QByteArray& clave) { claveDeLaSesion_ = clave; }
  QByteArray claveGuardada() const { return claveDeLaSesion_; }

 private:
  QString pendiente_;
  QByteArray claveDeLaSesion_;
};

void registrarCarpeta(Puente& puente, CarpetaCifrada& carpeta, QWidget* ventana);

}  // namespace vora::host
