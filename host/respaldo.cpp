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

namespace vora::host {

namespace {

constexpr QByteArrayView kPrefijo = "taller_";
// The file leaves in parts of about this size.
constexpr qsizetype kParte = 1 << 20;

}  // namespace

void escaparJson(QByteArrayView v, QByteArray& out) {
  static const char* hex = "0123456789abcdef";
  const qsizetype n = v.size();
  auto byte = [&](qsizetype k) { return static_cast<unsigned char>(v[k]); };
  out += '"';
  qsizetype desde = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const unsigned char c = byte(i);
    if (c >= 0x20 && c != '"' && c != '\\' && c != 0xED) continue;
    out.append(v.sliced(desde, i - desde));
    desde = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else if (i + 2 < n && (byte(i + 1) & 0xE0) == 0xA0) {
          // A surrogate in three-byte form: a pair is one character, written whole;
          // a lone one is written escaped, as JSON.stringify does.
          auto unidad = [&](qsizetype k) { return 0xD000u | ((byte(k + 1) & 0x3Fu) << 6) | (byte(k + 2) & 0x3Fu); };
          const unsigned cp = unidad(i);
          if (cp < 0xDC00 && i + 5 < n && byte(i + 3) == 0xED && (byte(i + 4) & 0xF0) == 0xB0) {
            const unsigned u = 0x10000 + ((cp - 0xD800) << 10) + (unidad(i + 3) - 0xDC00);
            out += static_cast<char>(0xF0 | (u >> 18));
            out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
            i += 5;
          } else {
            out += "\\u";
            for (int s = 12; s >= 0; s -= 4) out += hex[(cp >> s) & 15];
            i += 2;
          }
          desde = i + 1;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out.append(v.sliced(desde));
  out += '"';
}

void generarRespaldo(const Almacen& almacen, const std::map<QString, QByteArray>& datos, FormatoRespaldo formato,
                     const QByteArray& marca, const sistema::Sumidero& sumidero, bool& ok) {
  std::vector<std::pair<QByteArray, const QByteArray*>> claves;
  for (const auto& [k, t] : datos) {
    QByteArray c = k.toUtf8();
    if (c.startsWith(kPrefijo)) claves.emplace_back(std::move(c), &t);
  }
  std::sort(claves.begin(), claves.end());  // by UTF-8 bytes, as the page's core sorts
  const bool copia = formato == FormatoRespaldo::copia;
  const char* sangria = copia ? "" : "\n    ";
  const char* separador = copia ? ":" : ": ";
  const fotos::Buscar foto = [&almacen](const QByteArray& h) { return almacen.foto(h); };
  QByteArray parte;
  parte.reserve(kParte + kParte / 4);
  auto soltar = [&](bool siempre) {
    if (ok && (siempre || parte.size() >= kParte)) {
      ok = sumidero({parte.constData(), static_cast<size_t>(parte.size())});
      parte.clear();
    }
  };
  parte += copia ? "{\"app\":\"taller\",\"ver\":1,\"ts\":" + marca + ",\"data\":"
                 : "{\n  \"app\": \"VORA Dozezu\",\n  \"fecha\": \"" + marca + "\",\n  \"data\": ";
  parte += claves.empty() ? "{}" : "{";
  for (size_t i = 0; i < claves.size() && ok; ++i) {
    if (i) parte += ',';
    parte += sangria;
    escaparJson(claves[i].first, parte);
    parte += separador;
    // The text's parts, each escaped as it comes: the text is one JSON string.
    parte += '"';
    fotos::expandir(*claves[i].second, foto, [&](QByteArrayView trozo) {
      for (qsizetype d = 0; d < trozo.size() && ok; d += kParte) {
        QByteArray escapado;
        escaparJson(trozo.sliced(d, std::min(kParte, trozo.size() - d)), escapado);
        parte.append(QByteArrayView(escapado).sliced(1, escapado.size() - 2));
        soltar(false);
      }
    });
    parte += '"';
  }
  if (!claves.empty()) parte += copia ? "}" : "\n  }";
  parte += copia ? "}" : "\n}";
  soltar(true);
}

Respuesta escribirRespaldo(const Almacen& almacen, const std::map<QString, QByteArray>& datos, const QString& ruta,
                           FormatoRespaldo formato, const QByteArray& marca) {
  const int e = sistema::reemplazarArchivoPorPartes(
      rutaParaElSistema(ruta),
      [&](const sistema::Sumidero& sumidero) {
        bool ok = true;
        generarRespaldo(almacen, datos, formato, marca, sumidero, ok);
        return ok;
      },
      true);
  return e ? Respuesta::falla(razonDelSistema(e)) : Respuesta::exito();
}

QByteArray textoDeRespaldo(const Almacen& almacen, const std::map<QString, QByteArray>& datos, FormatoRespaldo formato,
                           const QByteArray& marca) {
  QByteArray r;
  bool ok = true;
  generarRespaldo(
      almacen, datos, formato, marca,
      [&r](std::string_view d) {
        r.append(d.data(), static_cast<qsizetype>(d.size()));
        return true;
      },
      ok);
  return r;
}

void registrarRespaldos(Puente& puente, Almacen& almacen, QWidget* ventana) {
  puente.registrarAparte("backup_make", [&almacen](const QJsonObject& a) -> Trabajo {
    QString carpeta = carpetaCopias();
    const QString nombre = nombreSeguro(a.value("name").toString());
    // The texts of this moment are taken here, in the queue's order: after every
    // batch sent before this backup.
    std::map<QString, QByteArray> datos = almacen.instantanea();
    if (a.contains("key")) datos[a.value("key").toString()] = a.value("text").toString().toUtf8();
    return [&almacen, carpeta, nombre, datos = std::move(datos), ts = a.value("ts").toString().toUtf8()] {
      if (nombre.isEmpty()) return Respuesta::falla("nombre de copia invalido");
      if (carpeta.isEmpty() || !QDir().mkpath(carpeta))
        return Respuesta::falla("no se pudo crear la carpeta de copias");
      const Respuesta r = escribirRespaldo(almacen, datos, carpeta + "/" + nombre, FormatoRespaldo::copia, ts);
      return r.ok ? Respuesta::exito(nombre) : r;
    };
  });
  // The plain file of this moment, for the page to encrypt into the owner's folder.
  puente.registrarLento("backup_text", [&almacen](const QJsonObject& a) -> Trabajo {
    return [&almacen, datos = almacen.instantanea(), ts = a.value("ts").toString().toUtf8()] {
      return Respuesta::exito(QString::fromUtf8(textoDeRespaldo(almacen, datos, FormatoRespaldo::copia, ts)));
    };
  });
  puente.registrarLento("export_save", [&almacen, ventana](const QJsonObject& a) -> Trabajo {
    const QString nombre = a.value("name").toString();
    const QString ruta = elegirDondeGuardar(ventana, nombre, tipoPorNombre(nombre));
    if (ruta.isEmpty()) return [] { return Respuesta::exito(QJsonObject{{"guardado", false}}); };
    limpiarEscriturasSueltas(ruta);
    escrituraEmpieza(ruta);
    return [&almacen, ruta, datos = almacen.instantanea(), fecha = a.value("fecha").toString().toUtf8()] {
      const Respuesta r = escribirRespaldo(almacen, datos, ruta, FormatoRespaldo::exportacion, fecha);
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
