#include "restaurar.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include "almacen.h"
#include "copias.h"
#include "sistema.h"

namespace vora::host {

namespace {

constexpr const char* kNoSeLeyo = "No se pudo leer la copia";

// A reader of one JSON text, in place: only what a backup needs.
class Lector {
 public:
  explicit Lector(QByteArrayView t) : t_(t) {}
  bool roto() const { return roto_; }
  char siguiente() {
    while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\n' || t_[p_] == '\r' || t_[p_] == '\t')) ++p_;
    return p_ < t_.size() ? t_[p_] : '\0';
  }
  bool tomar(char c) {
    if (siguiente() != c) return false;
    ++p_;
    return true;
  }
  // A string, unescaped into UTF-8 (a lone surrogate in its three-byte form, as the
  // store keeps it).
  bool texto(QByteArray& out) {
    if (!tomar('"')) return fallar();
    out.clear();
    qsizetype desde = p_;
    while (p_ < t_.size()) {
      const char c = t_[p_];
      if (c == '"') {
        out.append(t_.sliced(desde, p_ - desde));
        ++p_;
        return true;
      }
      if (static_cast<unsigned char>(c) < 0x20) return fallar();
      if (c != '\\') {
        ++p_;
        continue;
      }
      out.append(t_.sliced(desde, p_ - desde));
      if (++p_ >= t_.size()) return fallar();
      const char e = t_[p_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned u = 0;
          if (!hex4(u)) return fallar();
          if (u >= 0xD800 && u < 0xDC00 && p_ + 6 <= t_.size() && t_[p_] == '\\' && t_[p_ + 1] == 'u') {
            const qsizetype antes = p_;
            p_ += 2;
            unsigned v = 0;
            if (hex4(v) && v >= 0xDC00 && v < 0xE000)
              u = 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00);
            else
              p_ = antes;
          }
          utf8(u, out);
          break;
        }
        default:
          return fallar();
      }
      desde = p_;
    }
    return fallar();
  }
  // Passes over any value.
  bool saltar() {
    const char c = siguiente();
    if (c == '"') {
      QByteArray nada;
      return texto(nada);
    }
    if (c == '{' || c == '[') {
      const char cierre = c == '{' ? '}' : ']';
      ++p_;
      if (tomar(cierre)) return true;
      do {
        if (c == '{') {
          QByteArray nombre;
          if (!texto(nombre) || !tomar(':')) return fallar();
        }
        if (!saltar()) return false;
      } while (tomar(','));
      return tomar(cierre) || fallar();
    }
    const qsizetype inicio = p_;
    while (p_ < t_.size() && t_[p_] != ',' && t_[p_] != '}' && t_[p_] != ']' && t_[p_] != ' ' && t_[p_] != '\n' &&
           t_[p_] != '\r' && t_[p_] != '\t')
      ++p_;
    return p_ > inicio || fallar();
  }
  bool alFinal() { return siguiente() == '\0' && p_ >= t_.size(); }

 private:
  bool fallar() {
    roto_ = true;
    return false;
  }
  bool hex4(unsigned& u) {
    if (p_ + 4 > t_.size()) return false;
    for (int i = 0; i < 4; ++i) {
      const char h = t_[p_++];
      u <<= 4;
      if (h >= '0' && h <= '9')
        u |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f')
        u |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F')
        u |= static_cast<unsigned>(h - 'A' + 10);
      else
        return false;
    }
    return true;
  }
  static void utf8(unsigned u, QByteArray& out) {
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (u >> 18));
      out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }

  QByteArrayView t_;
  qsizetype p_ = 0;
  bool roto_ = false;
};

// The keys a restore writes: the page's own, and none a control character could make
// read as another.
bool restaurable(const QByteArray& k) {
  if (!k.startsWith("taller_")) return false;
  for (char c : k)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

std::optional<std::vector<std::pair<QString, QByteArray>>> datosDeCopia(QByteArrayView texto) {
  Lector l(texto);
  if (!l.tomar('{')) return std::nullopt;
  std::optional<std::vector<std::pair<QString, QByteArray>>> datos;
  if (!l.tomar('}')) {
    do {
      QByteArray nombre;
      if (!l.texto(nombre) || !l.tomar(':')) return std::nullopt;
      if (nombre != "data" || l.siguiente() != '{') {
        if (!l.saltar()) return std::nullopt;
        continue;
      }
      l.tomar('{');
      datos.emplace();
      if (l.tomar('}')) continue;
      do {
        QByteArray clave, valor;
        if (!l.texto(clave) || !l.tomar(':')) return std::nullopt;
        if (l.siguiente() != '"') {
          if (!l.saltar()) return std::nullopt;
          continue;
        }
        if (!l.texto(valor)) return std::nullopt;
        if (restaurable(clave)) datos->emplace_back(QString::fromUtf8(clave), std::move(valor));
      } while (l.tomar(','));
      if (!l.tomar('}')) return std::nullopt;
    } while (l.tomar(','));
    if (!l.tomar('}')) return std::nullopt;
  }
  if (!l.alFinal() || l.roto()) return std::nullopt;
  return datos;
}

Respuesta restaurarArchivo(Almacen& almacen, const QString& ruta, qint64 limite) {
  const QFileInfo info(ruta);
  // A backup holds what the store holds, written out a little longer (its escapes).
  if (!info.isFile() || info.size() > limite + limite / 8) return Respuesta::falla(kNoSeLeyo);
  QJsonArray ops;
  {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return Respuesta::falla(kNoSeLeyo);
    auto datos = datosDeCopia(f.readAll());
    if (!datos) return Respuesta::falla(kNoSeLeyo);
    for (auto& [k, v] : *datos) {
      ops.append(QJsonObject{{"key", k}, {"op", "set"}, {"text", QString::fromUtf8(v)}});
      v = {};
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
