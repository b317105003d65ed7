#pragma once
// Restoring and importing in the host: the file is read here, never handed whole to
// the page (which cannot hold a text past 400 MB), so every backup the program
// writes, up to the store's own cap, can come back. An automatic backup is read
// from the backups folder, a folder copy is opened here with the passphrase typed,
// and the owner's own file reaches the host in pieces.

#include <QString>
#include <string>

#include "puente.h"

namespace vora::host {

class Almacen;
class CarpetaCifrada;

// Writes the backup at `ruta` into the store, all or nothing; `fallo` is what a file
// that cannot be written in answers.
Respuesta restaurarArchivo(Almacen& almacen, const QString& ruta, qint64 limite,
                           const char* fallo = "No se pudo leer la copia");
// The same, of a backup's text already read.
Respuesta restaurarTexto(Almacen& almacen, std::string texto, const char* fallo);

// The owner's file, as the page hands it over: piece after piece into a temporary
// file beside the store (a stale one from a run cut short goes at once), then told
// of (its orders and moment) and written in, or dropped.
class Importacion {
 public:
  explicit Importacion(QString ruta);
  ~Importacion();
  Importacion(const Importacion&) = delete;
  Importacion& operator=(const Importacion&) = delete;
  // Piece `n` of the import `token`; piece 0 starts it over. `tamano` is the file's
  // size in bytes as the page knows it, checked against the store's cap at once.
  Respuesta pieza(const QString& token, int n, const QString& texto, qint64 tamano, qint64 limite);
  Respuesta resumen(const QString& token) const;
  Respuesta aplicar(Almacen& almacen, const QString& token, qint64 limite);
  void soltar();

 private:
  QString ruta_, token_;
  int siguiente_ = 0;
  qint64 bytes_ = 0;
};

// backup_restore {name}: an automatic backup, by its name. folder_restore {name,
// frase}: a folder copy. import_piece / import_summary / import_apply / import_drop:
// the owner's file.
void registrarRestaurar(Puente& puente, Almacen& almacen, CarpetaCifrada& carpeta);

}  // namespace vora::host
