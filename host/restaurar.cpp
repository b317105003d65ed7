/*
 * Brings a backup's text back into the store from three sources: a file in the backups folder, an
 * encrypted folder copy, and a file the page sends in pieces. All of them end in restaurarTexto,
 * which turns the text into a list of set operations and hands it to the store in one call. The
 * pieces go through one Importacion shared by four handlers: they come numbered from 0 under one
 * token, then a summary may be asked for, and applying or dropping removes the temporary file. The
 * big texts are released as soon as the next form of them exists.
 */
#include "restaurar.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "almacen.h"
#include "carpeta.h"
#include "cifrado.h"
#include "copias.h"
#include "sistema.h"
#include "store/copias.h"

namespace vora::host {

namespace {

// A backup holds what the store holds, written out a little longer (its escapes).
qint64 mayorCopia(qint64 limite) { return limite + limite / 8; }

// The size is checked before the memory is taken, so a file over `maximo` costs nothing. A file
// that shrank since its size was read gives nothing rather than a text padded with zeros; an empty
// file gives an empty text, which is not a failure here.
std::optional<std::string> leerEntero(const QString& ruta, qint64 maximo) {
  const QFileInfo info(ruta);
  if (!info.isFile() || info.size() > maximo) return std::nullopt;
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  std::string texto(static_cast<size_t>(info.size()), '\0');
  if (f.read(texto.data(), info.size()) != info.size()) return std::nullopt;
  return texto;
}

// Whole megabytes, rounded down: 1,572,864 bytes read as "1", and anything under a megabyte as
// "0".
QString pesoEnMb(qint64 bytes) { return QString::number(bytes / (1024 * 1024)); }

}  // namespace

// Takes `texto` by value so that it can free it halfway; callers move theirs in. A text core
// cannot read answers `fallo` before the store is touched.
Respuesta restaurarTexto(Almacen& almacen, std::string texto, const char* fallo) {
  QJsonArray ops;
  {
    // The page's own reading of a backup, from core: one rule for what a restore writes.
    auto plan = copias::planDeRestauracion(texto);
    // Swapping with an empty string gives the buffer back now, where clear() would keep its
    // capacity. The plan owns its own texts, so nothing still points into this one.
    std::string().swap(texto);
    if (!plan) return Respuesta::falla(fallo);
    for (auto& [k, v] : *plan) {
      ops.append(QJsonObject{{"key", QString::fromStdString(k)},
                             {"op", "set"},
                             {"text", QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()))}});
      // Each value goes once its QString exists, so the plan and the operations are never both
      // whole in memory.
      std::string().swap(v);
    }
  }
  sistema::devolverMemoriaLibre();
  // A plan with no keys skips the store and counts as done: there is no false to find in an empty
  // answer.
  const auto hechas = ops.isEmpty() ? std::vector<bool>{} : almacen.aplicar(ops, true);
  ops = {};
  sistema::devolverMemoriaLibre();
  // One refused operation is enough for the whole restore to answer `fallo`.
  if (std::find(hechas.begin(), hechas.end(), false) != hechas.end()) return Respuesta::falla(fallo);
  return Respuesta::exito(true);
}

// The file may be an eighth larger than the store's limit: with a limit of 800 bytes, one of 900
// is still read.
Respuesta restaurarArchivo(Almacen& almacen, const QString& ruta, qint64 limite, const char* fallo) {
  auto texto = leerEntero(ruta, mayorCopia(limite));
  if (!texto) return Respuesta::falla(fallo);
  return restaurarTexto(almacen, std::move(*texto), fallo);
}

Importacion::Importacion(QString ruta) : ruta_(std::move(ruta)) { QFile::remove(ruta_); }
Importacion::~Importacion() { soltar(); }

// With token_ empty, resumen and aplicar refuse until a piece 0 opens a new import. Calling it
// with nothing open is harmless.
void Importacion::soltar() {
  QFile::remove(ruta_);
  token_.clear();
  siguiente_ = 0;
  bytes_ = 0;
}

// Pieces are accepted strictly in turn: after 0 and 1 only 2 is taken, and a repeated 1 is
// refused. That refusal leaves the file and the counters as they were.
Respuesta Importacion::pieza(const QString& token, int n, const QString& texto, qint64 tamano, qint64 limite) {
  if (n == 0) {
    // Before the size check, so even an import refused for its size ends the one before it.
    soltar();
    // Said before a byte is written: a file the store could never hold.
    if (tamano > mayorCopia(limite))
      return Respuesta::falla(QString("El archivo pesa %1 MB, más de lo que el programa puede guardar (%2 MB).")
                                  .arg(pesoEnMb(tamano), pesoEnMb(limite)));
    token_ = token;
  } else if (token != token_ || n != siguiente_) {
    return Respuesta::falla(copias::kNoEsRespaldo);  // a piece out of order: the import starts over
  }
  // Sizes are counted in UTF-8 bytes, not characters: "ñ" adds two to bytes_.
  const QByteArray bytes = texto.toUtf8();
  QFile f(ruta_);
  // The shop's data: readable by its owner only, as the store and its backups are.
  const bool abierto = n == 0 ? f.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                              : f.open(QIODevice::Append);
  // The cap is checked again on what really arrived, as `tamano` is only what the page said. The
  // flush makes a full disk show here and not when the file closes, after the piece was answered
  // as good.
  if (bytes_ + bytes.size() > mayorCopia(limite) || !abierto || f.write(bytes) != bytes.size() || !f.flush()) {
    // When the cap was the cause the file has no error of its own, so the general message is used;
    // otherwise the system's.
    const QString razon = f.error() == QFileDevice::NoError ? copias::kNoEsRespaldo : f.errorString();
    soltar();
    return Respuesta::falla(razon);
  }
  // Only a piece that was written whole moves the counters.
  bytes_ += bytes.size();
  siguiente_ = n + 1;
  return Respuesta::exito(true);
}

// Reads what has arrived so far and changes nothing, so it can be asked again before aplicar.
// bytes_ is the cap: a file longer than what was received is not read.
Respuesta Importacion::resumen(const QString& token) const {
  if (token_.isEmpty() || token != token_) return Respuesta::falla(copias::kNoEsRespaldo);
  const auto texto = leerEntero(ruta_, bytes_);
  const auto r = texto ? copias::resumenDeArchivo(*texto) : std::nullopt;
  if (!r) return Respuesta::falla(copias::kNoEsRespaldo);
  return Respuesta::exito(
      QJsonObject{{"ordenes", static_cast<double>(r->ordenes)}, {"ms", r->ms ? QJsonValue(*r->ms) : QJsonValue()}});
}

// The import ends whether the restore worked or not: a second try has to send the file again from
// piece 0.
Respuesta Importacion::aplicar(Almacen& almacen, const QString& token, qint64 limite) {
  if (token_.isEmpty() || token != token_) return Respuesta::falla(copias::kNoEsRespaldo);
  const Respuesta r = restaurarArchivo(almacen, ruta_, limite, copias::kNoEsRespaldo);
  soltar();
  return r;
}

// The handlers keep references to `almacen` and some to `carpeta`, so both must outlive `puente`'s
// use of them.
void registrarRestaurar(Puente& puente, Almacen& almacen, CarpetaCifrada& carpeta) {
  puente.registrarLento("backup_restore", [&almacen](const QJsonObject& a) -> Trabajo {
    const QString nombre = nombreSeguro(a.value("name").toString());
    return [&almacen, nombre] {
      if (nombre.isEmpty()) return Respuesta::falla(copias::kNoSeLeyo);
      return restaurarArchivo(almacen, carpetaCopias() + "/" + nombre, limiteAlmacen());
    };
  });
  puente.forma("backup_restore", {{"name", Tipo::texto, true, conForma(".{1,255}")}});

  // A folder copy opened here with the passphrase typed (the copy's own salt and
  // rounds): "hecha", "frase" (not the one that made it) or "ilegible".
  puente.registrarLento("folder_restore", [&almacen, &carpeta](const QJsonObject& a) -> Trabajo {
    const QString nombre = a.value("name").toString(), frase = a.value("frase").toString();
    // Read now, while the request is taken: the work itself holds only this text and never touches
    // `carpeta`.
    const QString dir = carpeta.carpeta();
    return [&almacen, nombre, frase, dir] {
      // Every outcome here is a successful answer carrying a word, so the page can tell a wrong
      // passphrase from a copy that cannot be read.
      if (dir.isEmpty() || !nombreCifradoValido(nombre)) return Respuesta::exito("ilegible");
      // With a limit of 800 the text may have 900 bytes and the sealed file 900 / 3 * 4 + 65536 =
      // 66,736.
      const qint64 limite = limiteAlmacen();
      // Base64 of the compressed text: never more than the text's cap by a third.
      auto sobre = leerEntero(dir + "/" + nombre, mayorCopia(limite) / 3 * 4 + 65536);
      if (!sobre) return Respuesta::exito("ilegible");
      SobreAbierto abierta = abrirSobre(std::move(*sobre), frase, mayorCopia(limite));
      sistema::devolverMemoriaLibre();
      if (abierta.estado == SobreAbierto::frase) return Respuesta::exito("frase");
      if (abierta.estado != SobreAbierto::abierta) return Respuesta::exito("ilegible");
      std::string texto(abierta.texto.constData(), static_cast<size_t>(abierta.texto.size()));
      // Emptied before the restore starts, so that two copies of the text do not stand through it.
      abierta.texto = {};
      const Respuesta r = restaurarTexto(almacen, std::move(texto), copias::kNoSeLeyo);
      return Respuesta::exito(r.ok ? "hecha" : "ilegible");
    };
  });
  puente.forma("folder_restore", {{"name", Tipo::texto, true, conForma(".{1,255}")},
                                  {"frase", Tipo::texto, true, conForma(".{1,1024}")}});

  // Shared by the handlers and by any work they have returned: the temporary file goes with the
  // last of them.
  auto importacion = std::make_shared<Importacion>(rutaAlmacen() + ".importando");
  puente.registrarLento("import_piece", [importacion](const QJsonObject& a) -> Trabajo {
    return [importacion, token = a.value("token").toString(), n = a.value("n").toInt(),
            texto = a.value("text").toString(), tamano = static_cast<qint64>(a.value("size").toDouble())] {
      return importacion->pieza(token, n, texto, tamano, limiteAlmacen());
    };
  });
  puente.registrarLento("import_summary", [importacion](const QJsonObject& a) -> Trabajo {
    return [importacion, token = a.value("token").toString()] { return importacion->resumen(token); };
  });
  puente.registrarLento("import_apply", [importacion, &almacen](const QJsonObject& a) -> Trabajo {
    return [importacion, &almacen, token = a.value("token").toString()] {
      return importacion->aplicar(almacen, token, limiteAlmacen());
    };
  });
  puente.registrar("import_drop", [importacion](const QJsonObject&) {
    importacion->soltar();
    return Respuesta::exito();
  });
  // At least eight characters, so a token that passes can never equal the empty one of an import
  // that was let go.
  const Arg token{"token", Tipo::texto, true, conForma("[a-z0-9]{8,40}")};
  puente.forma("import_piece", {token,
                                {"n", Tipo::numero, true, entre(0, 1e6)},
                                {"text", Tipo::texto},
                                {"size", Tipo::numero, true, entre(0, 1e13)}});
  puente.forma("import_summary", {token});
  puente.forma("import_apply", {token});
  puente.forma("import_drop", {});
}

}  // namespace vora::host
