/*
 * Keeps encrypted copies in a folder the owner picks, and offers this to the page as bridge
 * commands. Setting up takes two calls in order: elegir holds the picked path in memory, then
 * fijar saves it with the salt and the check value. After that the path is read from the settings
 * again on each use, so olvidar takes effect at once. Names to be written or deleted must pass one
 * pattern check before a file is touched. Text given to escribir is stored as it comes, while
 * copiaAlCerrar encrypts here with the session key.
 */
#include "carpeta.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

#include "ajustes.h"
#include "cifrado.h"
#include "copias.h"
#include "detalles.h"
#include "dialogos.h"

namespace vora::host {

namespace {

// All three sit in the group "carpetaCifrada", which olvidar removes by that name; a setting kept
// outside the group would survive it.
const char* kRuta = "carpetaCifrada/ruta";
const char* kSal = "carpetaCifrada/sal";
const char* kVerificador = "carpetaCifrada/verificador";

// The folder must be there already: a removed USB stick leaves an empty mount point
// that must not be filled in its place.
bool disponible(const QString& carpeta) {
  const QFileInfo i(carpeta);
  return !carpeta.isEmpty() && i.isDir() && i.isWritable();
}

// Plain string order is also time order while the stamps have equal width:
// "vora-taller-20261214-235959.vora" sorts before "vora-taller-20261215-100012.vora". estado
// relies on this when it takes the last name as the newest copy.
QStringList nuestras(const QString& carpeta) {
  QStringList nombres;
  for (const QString& n : QDir(carpeta).entryList(QDir::Files | QDir::Hidden))
    if (nombreCifradoValido(n)) nombres << n;
  std::sort(nombres.begin(), nombres.end());
  return nombres;
}

const char* kSinCarpeta = "no hay carpeta para las copias cifradas";
const char* kNoDisponible = "no se encuentra la carpeta o no se puede escribir en ella";

}  // namespace

bool nombreCifradoValido(const QString& nombre) {
  // After the prefix comes a digit, then only digits and hyphens, so no slash or extra dot can
  // lead out of the folder. A name ending in ".vora.tmp-12-1" does not match either, which keeps
  // temporary files out of the listing.
  static const QRegularExpression forma("^vora-taller-[0-9][0-9-]*\\.vora$");
  return forma.match(nombre).hasMatch();
}

QString CarpetaCifrada::carpeta() const { return ajustesDelPrograma()->value(kRuta).toString(); }

Respuesta CarpetaCifrada::estado() const {
  const auto a = ajustesDelPrograma();
  const QString c = a->value(kRuta).toString();
  QJsonObject o{{"carpeta", c.isEmpty() ? QJsonValue() : QJsonValue(QDir::toNativeSeparators(c))},
                {"sal", a->value(kSal).toString()},
                {"verificador", a->value(kVerificador).toString()},
                {"disponible", disponible(c)},
                // There but not taking files (read-only, a locked stick): said apart from missing.
                {"existe", !c.isEmpty() && QFileInfo(c).isDir()},
                {"ultima", QJsonValue()}};
  // The date is the file's modification time in milliseconds, not the stamp in its name. It stays
  // null when the folder is unavailable or holds no copy of ours.
  if (disponible(c)) {
    const QStringList n = nuestras(c);
    if (!n.isEmpty())
      o["ultima"] = static_cast<double>(QFileInfo(c + "/" + n.last()).lastModified().toMSecsSinceEpoch());
  }
  return Respuesta::exito(o);
}

Respuesta CarpetaCifrada::elegir(QWidget* padre) {
  // Tests name the folder instead of a person choosing it.
  QString c = qEnvironmentVariable("VORA_CARPETA_ELEGIDA");
  if (c.isEmpty()) {
    // The dialog opens at the folder in use, or at the home folder the first time.
    const QString inicio =
        carpeta().isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::HomeLocation) : carpeta();
    c = elegirCarpeta(padre, "Carpeta para las copias cifradas", inicio);
  }
  if (c.isEmpty()) return Respuesta::exito();  // cancelled
  // Held in memory only: the settings go on naming the former folder until fijar runs. A cancelled
  // dialog leaves an earlier pick waiting here.
  pendiente_ = QDir(c).absolutePath();
  return Respuesta::exito(QJsonObject{{"carpeta", QDir::toNativeSeparators(pendiente_)}});
}

Respuesta CarpetaCifrada::fijar(const QString& sal, const QString& verificador) {
  if (pendiente_.isEmpty()) return Respuesta::falla("no se eligió carpeta");
  // Checked again, since the folder may have gone between the pick and this call.
  if (!disponible(pendiente_)) return Respuesta::falla(kNoDisponible);
  auto a = ajustesDelPrograma();
  a->setValue(kRuta, pendiente_);
  a->setValue(kSal, sal);
  a->setValue(kVerificador, verificador);
  // Writes the values out now, so that status() below can report a failure to store them.
  a->sync();
  // Spent even when the save failed: another fijar needs a new elegir first.
  pendiente_.clear();
  if (a->status() != QSettings::NoError) return Respuesta::falla("no se pudieron guardar los ajustes");
  return Respuesta::exito();
}

// Forgets the folder and the key of this run; the copies already in the folder are left there.
Respuesta CarpetaCifrada::olvidar() {
  claveDeLaSesion_.fill('\0');
  claveDeLaSesion_.clear();
  auto a = ajustesDelPrograma();
  a->remove("carpetaCifrada");
  a->sync();
  return Respuesta::exito();
}

Respuesta CarpetaCifrada::escribir(const QString& nombre, const QString& contenido) const {
  return escribirBytes(nombre, contenido.toUtf8());
}

Respuesta CarpetaCifrada::copiaAlCerrar(const QString& nombreRespaldo, QByteArrayView texto) const {
  if (claveDeLaSesion_.isEmpty() || carpeta().isEmpty()) return Respuesta::falla(kSinCarpeta);
  QString nombre = nombreRespaldo;
  if (!nombre.endsWith(".json")) return Respuesta::falla("nombre de copia invalido");
  // Swaps the five characters of ".json" for the other ending, so the disk copy and the encrypted
  // one share their stamp.
  nombre.chop(5);
  nombre += ".vora";
  // The envelope carries the saved salt, so the session key must be the one derived from it;
  // otherwise the passphrase would not open the copy later.
  const auto sobre = sobreCifrado(claveDeLaSesion_, ajustesDelPrograma()->value(kSal).toString(), texto);
  if (!sobre) return Respuesta::falla("no se pudo cifrar la copia");
  return escribirBytes(nombre, *sobre);
}

// Both ways of writing end here, so the folder and name checks hold for the page's copies and for
// the closing one alike.
Respuesta CarpetaCifrada::escribirBytes(const QString& nombre, const QByteArray& contenido) const {
  const QString c = carpeta();
  if (c.isEmpty()) return Respuesta::falla(kSinCarpeta);
  if (!nombreCifradoValido(nombre)) return Respuesta::falla("nombre de copia invalido");
  if (!disponible(c)) return Respuesta::falla(kNoDisponible);
  const QString ruta = c + "/" + nombre;
  return escribirArchivo(ruta, contenido, /*privado=*/true);
}

Respuesta CarpetaCifrada::listar() const {
  const QString c = carpeta();
  if (c.isEmpty()) return Respuesta::falla(kSinCarpeta);
  // Being there is enough: a read-only folder, which disponible would turn down, can still be
  // listed.
  if (!QFileInfo(c).isDir()) return Respuesta::falla(kNoDisponible);
  return Respuesta::exito(QJsonArray::fromStringList(nuestras(c)));
}

Respuesta CarpetaCifrada::borrar(const QString& nombre) const {
  const QString c = carpeta();
  if (c.isEmpty()) return Respuesta::falla(kSinCarpeta);
  if (!nombreCifradoValido(nombre)) return Respuesta::falla("nombre de copia invalido");
  QFile archivo(c + "/" + nombre);
  // A copy that is already gone counts as deleted.
  if (archivo.exists() && !archivo.remove()) return Respuesta::falla(archivo.errorString());
  return Respuesta::exito();
}

// The handlers hold `c` by reference, so it must outlive the bridge's use of them, queued jobs
// included.
void registrarCarpeta(Puente& p, CarpetaCifrada& c, QWidget* ventana) {
  p.registrar("folder_state", [&c](const QJsonObject&) { return c.estado(); });
  p.registrar("folder_choose", [&c, ventana](const QJsonObject&) { return c.elegir(ventana); });
  p.registrar("folder_set", [&c](const QJsonObject& a) {
    return c.fijar(a.value("sal").toString(), a.value("verificador").toString());
  });
  p.registrar("folder_forget", [&c](const QJsonObject&) { return c.olvidar(); });
  p.registrar("folder_key_keep", [&c](const QJsonObject& a) {
    const QByteArray clave = QByteArray::fromBase64(a.value("clave").toString().toLatin1());
    // AES-256 takes a key of exactly 32 bytes. A folder must be set first, so folder_set comes
    // before folder_key_keep.
    if (clave.size() != 32 || c.carpeta().isEmpty()) return Respuesta::falla("clave invalida");
    c.guardarClave(clave);
    return Respuesta::exito();
  });
  p.registrar("folder_key_get", [&c](const QJsonObject&) {
    const QByteArray clave = c.claveGuardada();
    // Having no key is a success without a value, which the page can tell apart from an error.
    if (clave.isEmpty() || c.carpeta().isEmpty()) return Respuesta::exito();
    return Respuesta::exito(QString::fromLatin1(clave.toBase64()));
  });
  // The copies themselves are written and read on the worker thread.
  p.registrarLento("folder_write", [&c](const QJsonObject& a) -> Trabajo {
    // The arguments are copied into the job because it runs later, when `a` may no longer exist.
    return [&c, nombre = a.value("name").toString(), contenido = a.value("contents").toString()] {
      return c.escribir(nombre, contenido);
    };
  });
  p.registrar("folder_list", [&c](const QJsonObject&) { return c.listar(); });
  p.registrarAparte("folder_details", [&c](const QJsonObject& a) -> Trabajo {
    QStringList nombres;
    for (const QJsonValue& n : a.value("names").toArray()) nombres << n.toString();
    // Folder and salt are read now, not in the job, so a change of settings meanwhile does not mix
    // two folders in one answer.
    return [&c, nombres, carpeta = c.carpeta(), sal = ajustesDelPrograma()->value(kSal).toString()] {
      return Respuesta::exito(detallesDeCarpeta(carpeta, nombres, sal));
    };
  });
  p.registrar("folder_delete", [&c](const QJsonObject& a) { return c.borrar(a.value("name").toString()); });

  // Only the length is limited here; the strict rule for names is nombreCifradoValido, applied
  // when writing and deleting.
  const Arg nombre{"name", Tipo::texto, true, conForma(".{1,255}")};
  const auto base64 = conForma("[A-Za-z0-9+/=_-]{1,4096}", 4096);
  // The check value is an envelope of its own (a JSON text).
  p.forma("folder_set",
          {{"sal", Tipo::texto, true, base64}, {"verificador", Tipo::texto, true, conForma("(?s).+", 65536)}});
  p.forma("folder_key_keep", {{"clave", Tipo::texto, true, base64}});
  p.forma("folder_write", {nombre, {"contents", Tipo::texto}});
  p.forma("folder_details", {{"names", Tipo::lista}});
  p.forma("folder_delete", {nombre});
}

}  // namespace vora::host
