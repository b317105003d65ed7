#include "respaldo.h"

#include <QDir>
#include <QJsonDocument>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "almacen.h"
#include "copias.h"
#include "dialogos.h"
#include "fotos.h"
#include "sistema.h"
#include "store/escritor.h"

namespace vora::host {

namespace {

constexpr QByteArrayView kPrefijo = "taller_";

}  // namespace

void generarRespaldo(const Almacen& almacen, const std::map<QString, QByteArray>& datos, FormatoRespaldo formato,
                     const QByteArray& marca, const sistema::Sumidero& sumidero, bool& ok) {
  std::vector<std::pair<QByteArray, const QByteArray*>> claves;
  for (const auto& [k, t] : datos) {
    QByteArray c = k.toUtf8();
    if (c.startsWith(kPrefijo)) claves.emplace_back(std::move(c), &t);
  }
  std::sort(claves.begin(), claves.end());  // by UTF-8 bytes, as the page's core sorts
  // The file's layout and escaping are core's own (one writer for the page and the host).
  copias::Escritor escritor(formato == FormatoRespaldo::copia ? copias::Formato::copia : copias::Formato::exportacion,
                            std::string_view(marca.constData(), static_cast<size_t>(marca.size())), sumidero);
  const fotos::Buscar foto = [&almacen](const QByteArray& h) { return almacen.foto(h); };
  for (const auto& [clave, texto] : claves) {
    escritor.clave(std::string_view(clave.constData(), static_cast<size_t>(clave.size())));
    // The stored text with each image back in place of its reference, part by part.
    fotos::expandir(*texto, foto, [&](QByteArrayView trozo) {
      escritor.texto(std::string_view(trozo.data(), static_cast<size_t>(trozo.size())));
    });
  }
  ok = escritor.terminar();
}

Respuesta escribirRespaldo(const Almacen& almacen, const std::map<QString, QByteArray>& datos, const QString& ruta,
                           FormatoRespaldo formato, const QByteArray& marca) {
  const int e = sistema::reemplazarArchivoPorPartes(
      rutaParaElSistema(ruta),
      [&](const sistema::Sumidero& sumidero) {
        bool ok = true;
        generarRespaldo(almacen, datos, formato, marca, sumidero, ok);
        // A false tells the writer that the content is incomplete.
        return ok;
      },
      true);
  return e ? Respuesta::falla(razonDelSistema(e)) : Respuesta::exito();
}

QByteArray textoDeRespaldo(const Almacen& almacen, const std::map<QString, QByteArray>& datos, FormatoRespaldo formato,
                           const QByteArray& marca) {
  QByteArray r;
  bool ok = true;
  // This sink accepts everything, so `ok` stays true and needs no check.
  generarRespaldo(
      almacen, datos, formato, marca,
      [&r](std::string_view d) {
        r.append(d.data(), static_cast<qsizetype>(d.size()));
        return true;
      },
      ok);
  return r;
}

// The store's file could not be read back whole: no copy is written from part of it.
constexpr const char* kSinLeer = "no se pudo leer el almacen";

void registrarRespaldos(Puente& puente, Almacen& almacen, QWidget* ventana) {
  puente.registrarAparte("backup_make", [&almacen](const QJsonObject& a) -> Trabajo {
    QString carpeta = carpetaCopias();
    const QString nombre = nombreSeguro(a.value("name").toString());
    // The texts of this moment are taken here, in the queue's order: after every
    // batch sent before this backup.
    // (A long text only in the file is read on the worker, as the file stood now.)
    std::optional<std::pair<QString, QByteArray>> propio;
    if (a.contains("key")) propio.emplace(a.value("key").toString(), a.value("text").toString().toUtf8());
    return [&almacen, carpeta, nombre, momento = almacen.momento(), propio = std::move(propio),
            ts = a.value("ts").toString().toUtf8()] {
      if (nombre.isEmpty()) return Respuesta::falla("nombre de copia invalido");
      if (carpeta.isEmpty() || !QDir().mkpath(carpeta))
        return Respuesta::falla("no se pudo crear la carpeta de copias");
      auto datos = momento->textos();
      if (!datos) return Respuesta::falla(kSinLeer);
      if (propio) (*datos)[propio->first] = propio->second;
      const Respuesta r = escribirRespaldo(almacen, *datos, carpeta + "/" + nombre, FormatoRespaldo::copia, ts);
      return r.ok ? Respuesta::exito(nombre) : r;
    };
  });
  // The plain file of this moment, for the page to encrypt into the owner's folder.
  puente.registrarLento("backup_text", [&almacen](const QJsonObject& a) -> Trabajo {
    return [&almacen, momento = almacen.momento(), ts = a.value("ts").toString().toUtf8()] {
      const auto datos = momento->textos();
      if (!datos) return Respuesta::falla(kSinLeer);
      return Respuesta::exito(QString::fromUtf8(textoDeRespaldo(almacen, *datos, FormatoRespaldo::copia, ts)));
    };
  });
  puente.registrarLento("export_save", [&almacen, ventana](const QJsonObject& a) -> Trabajo {
    const QString nombre = a.value("name").toString();
    const QString ruta = elegirDondeGuardar(ventana, nombre, tipoPorNombre(nombre));
    if (ruta.isEmpty()) return [] { return Respuesta::exito(QJsonObject{{"guardado", false}}); };
    limpiarEscriturasSueltas(ruta);
    escrituraEmpieza(ruta);
    return [&almacen, ruta, momento = almacen.momento(), fecha = a.value("fecha").toString().toUtf8()] {
      const auto datos = momento->textos();
      if (!datos) {
        escrituraTermina(ruta);
        return Respuesta::falla(kSinLeer);
      }
      const Respuesta r = escribirRespaldo(almacen, *datos, ruta, FormatoRespaldo::exportacion, fecha);
      escrituraTermina(ruta);
      return r.ok ? Respuesta::exito(QJsonObject{{"guardado", true}}) : r;
    };
  });

  // The moment goes into the file as it comes: a number of milliseconds for a copy,
  // the ISO form of a moment for an export, and nothing else.
  const Arg momento{"ts", Tipo::texto, true, conForma("[0-9]{1,16}(\\.[0-9]{1,6})?")};
  puente.forma("backup_make", {{"name", Tipo::texto, true, conForma(".{1,255}")},
                               momento,
                               {"key", Tipo::texto, false},
                               {"text", Tipo::texto, false}});
  puente.forma("backup_text", {momento});
  puente.forma("export_save", {{"name", Tipo::texto, true, conForma(".{1,255}")},
                               {"fecha", Tipo::texto, true,
                                conForma("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(\\.[0-9]{3})?Z")}});
}

}  // namespace vora::host
