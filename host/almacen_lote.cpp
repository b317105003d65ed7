// A batch of the page's changes into the store: worked out over the batch first
// (what each key becomes, whether the cap takes it), then written in one
// transaction, only the pieces each change touches.

#include <QJsonArray>
#include <QJsonObject>
#include <optional>

#include "almacen.h"
#include "almacen_sql.h"
#include "fotos.h"
#include "sistema.h"
#include "trozos.h"

namespace vora::host {

using namespace sql;

namespace {

// One pass over a batch: each operation's new value, worked out over the batch's
// earlier ones, and whether it is taken.
// A stretch of a stored text replaced where it stands: a keystroke in a list of
// megabytes never builds a second copy of the list (on some machines the fresh
// memory alone costs more than the disk).
struct Cambio {
  qsizetype desde = 0, hasta = 0, largoViejo = 0;
  QByteArray texto;
};
struct Nuevo {
  std::optional<QByteArray> guardado;  // nullopt: removed (unless `cambio`)
  std::optional<QByteArray> pagina;    // the page's text, where images make it differ
  std::optional<Cambio> cambio;        // instead of `guardado`: the old text with this stretch replaced
};

QByteArray conCambio(const QByteArray& viejo, const Cambio& c) {
  return viejo.left(c.desde) + c.texto + viejo.mid(c.hasta);
}

// Bytes [a, b) of the old text with the change made, without making all of it.
// `viejo` holds the old text from byte `base` on (all of it, or only the pieces
// the change rewrites).
QByteArray regionConCambio(QByteArrayView viejo, qsizetype base, const Cambio& c, qsizetype a, qsizetype b) {
  QByteArray r;
  r.reserve(b - a);
  const qsizetype finTexto = c.desde + c.texto.size();
  if (a < c.desde) r.append(viejo.constData() + (a - base), std::min(b, c.desde) - a);
  const qsizetype t0 = std::max(a, c.desde), t1 = std::min(b, finTexto);
  if (t0 < t1) r.append(c.texto.constData() + (t0 - c.desde), t1 - t0);
  const qsizetype o0 = std::max(a, finTexto);
  if (o0 < b) r.append(viejo.constData() + (o0 - finTexto + c.hasta - base), b - o0);
  return r;
}
struct Pasada {
  std::vector<bool> hechas;
  std::map<QString, Nuevo> nuevos;
  std::map<QByteArray, QByteArray> fotos;  // images the batch brings, hash → data URL
  std::map<QString, QByteArray> rechazados;
  qint64 ocupado = 0;
  bool ilegible = false;  // a stored text the batch needs could not be read: nothing of it is kept
};

// What the store holds: a key's text is asked for only where a change needs it
// whole (a long one may have to be read from the file).
struct Estado {
  std::function<bool(const QString&)> tiene;
  std::function<std::optional<QByteArray>(const QString&)> texto;  // nothing: it cannot be read back
  std::function<qsizetype(const QString&)> largo;
  const std::map<QString, QByteArray>& formaPagina;
  const std::map<QByteArray, qint64>& fotos;
};

Pasada pasar(const QJsonArray& ops, const Estado& e, qint64 ocupado, qint64 limite, bool conTope) {
  Pasada p{std::vector<bool>(static_cast<size_t>(ops.size()), false), {}, {}, {}, ocupado};
  // The text the page holds for a key, and the one stored.
  // A change made in place earlier in this batch is made whole once another
  // operation of the batch needs the text.
  auto enTexto = [&](Nuevo& n, const QString& k) {
    if (!n.cambio) return;
    const auto viejo = e.texto(k);
    if (!viejo) p.ilegible = true;
    n.guardado = conCambio(viejo.value_or(QByteArray()), *n.cambio);
    n.cambio.reset();
  };
  auto pagina = [&](const QString& k) -> std::optional<QByteArray> {
    if (auto it = p.nuevos.find(k); it != p.nuevos.end()) {
      enTexto(it->second, k);
      return it->second.pagina ? it->second.pagina : it->second.guardado;
    }
    if (auto it = e.formaPagina.find(k); it != e.formaPagina.end()) return it->second;
    if (e.tiene(k)) {
      auto t = e.texto(k);
      if (!t) p.ilegible = true;
      return t;
    }
    return std::nullopt;
  };
  // The length of what is stored for a key as the batch has it so far.
  auto largoGuardado = [&](const QString& k) -> std::optional<qsizetype> {
    if (auto it = p.nuevos.find(k); it != p.nuevos.end()) {
      const Nuevo& n = it->second;
      if (n.cambio) return n.cambio->largoViejo - (n.cambio->hasta - n.cambio->desde) + n.cambio->texto.size();
      return n.guardado ? std::optional<qsizetype>(n.guardado->size()) : std::nullopt;
    }
    if (e.tiene(k)) return e.largo(k);
    return std::nullopt;
  };
  auto conPagina = [&](const QString& k) {
    if (auto it = p.nuevos.find(k); it != p.nuevos.end()) return it->second.pagina.has_value();
    return e.formaPagina.count(k) > 0;
  };
  for (qsizetype i = 0; i < ops.size(); ++i) {
    const QJsonObject op = ops[i].toObject();
    const QString clave = op.value("key").toString(), tipo = op.value("op").toString();
    if (clave.isEmpty()) continue;
    std::optional<QByteArray> despues;
    QByteArray texto;
    if (tipo == "set") {
      texto = op.value("text").toString().toUtf8();
      despues = texto;
    } else if (tipo == "cambiar") {
      // Replaces a stretch of the text the page knows the host holds; anything
      // else means the two disagree, and the change is not kept.
      const qint64 desde = op.value("desde").toInteger(-1), hasta = op.value("hasta").toInteger(-1);
      texto = op.value("text").toString().toUtf8();
      // The common case, a key's one change in the batch, with no images about: in
      // place, without the old text (only its length).
      if (!p.nuevos.count(clave) && !conPagina(clave) && e.tiene(clave) && !fotos::puedeTenerFotos(texto)) {
        const qsizetype largoViejo = e.largo(clave);
        if (op.value("largo").toInteger(-1) != largoViejo || desde < 0 || desde > hasta || hasta > largoViejo) continue;
        const qsizetype largo = largoViejo - (hasta - desde) + texto.size();
        const qint64 total = p.ocupado - largoViejo + largo;
        Cambio c{desde, hasta, largoViejo, std::move(texto)};
        if (conTope && total > limite && total > p.ocupado) {
          if (const auto viejo = e.texto(clave)) p.rechazados[clave] = conCambio(*viejo, c);
          continue;
        }
        p.ocupado = total;
        p.rechazados.erase(clave);
        Nuevo n;
        n.cambio = std::move(c);
        p.nuevos[clave] = std::move(n);
        p.hechas[static_cast<size_t>(i)] = true;
        continue;
      }
      // Replaces a stretch of the text the page knows the host holds; anything
      // else means the two disagree, and the change is not kept.
      const std::optional<QByteArray> antes = pagina(clave);
      if (!antes || op.value("largo").toInteger(-1) != antes->size() || desde < 0 || desde > hasta ||
          hasta > antes->size())
        continue;
      despues = antes->left(desde) + texto + antes->mid(hasta);
    } else if (tipo != "del") {
      continue;
    }
    Nuevo n;
    qint64 fotosNuevas = 0;
    std::vector<std::pair<QByteArray, QByteArray>> traidas;
    if (despues && (conPagina(clave) || fotos::puedeTenerFotos(texto))) {
      fotos::Separado s = fotos::separar(*despues);
      if (!s.fotos.empty()) n.pagina = *despues;
      for (auto& f : s.fotos)
        if (!e.fotos.count(f.first) && !p.fotos.count(f.first)) {
          fotosNuevas += f.second.size();
          traidas.push_back(std::move(f));
        }
      n.guardado = std::move(s.texto);
    } else {
      n.guardado = despues;
    }
    const std::optional<qsizetype> antesGuardado = largoGuardado(clave);
    const qint64 claveBytes = clave.toUtf8().size();
    const qint64 resto = p.ocupado - (antesGuardado ? claveBytes + *antesGuardado : 0);
    const qint64 total = resto + (n.guardado ? claveBytes + n.guardado->size() : 0) + fotosNuevas;
    // Over the cap only what does not make the store grow is taken (a note cut short).
    if (conTope && despues && total > limite && total > p.ocupado) {
      p.rechazados[clave] = *despues;
      continue;
    }
    p.ocupado = total;
    for (auto& f : traidas) p.fotos.insert(std::move(f));
    p.rechazados.erase(clave);
    p.nuevos[clave] = std::move(n);
    p.hechas[static_cast<size_t>(i)] = true;
  }
  return p;
}

}  // namespace

std::vector<bool> Almacen::aplicar(const QJsonArray& ops, bool entero, const QByteArray* portada, bool delServidor) {
  QMutexLocker cerrado(&cerrojo_);
  const std::vector<bool> ninguna(static_cast<size_t>(ops.size()), false);
  if (!db_) return ninguna;
  const Estado estado{[this](const QString& k) { return valores_.count(k) > 0; },
                      [this](const QString& k) { return textoDe(k); }, [this](const QString& k) { return largoDe(k); },
                      formaPagina_, fotos_};
  Pasada p = pasar(ops, estado, ocupado_, limite_, true);
  if (std::find(p.hechas.begin(), p.hechas.end(), false) != p.hechas.end()) {
    // A batch that leaves the store no larger than it was is taken whole, whatever
    // the order of its growing and shrinking parts.
    Pasada sinTope = pasar(ops, estado, ocupado_, limite_, false);
    if (sinTope.ocupado <= ocupado_) p = std::move(sinTope);
  }
  if (entero && std::find(p.hechas.begin(), p.hechas.end(), false) != p.hechas.end()) return ninguna;
  if (p.ilegible) return ninguna;

  if (!ejecutar("BEGIN IMMEDIATE")) return ninguna;
  // What the transaction changes, applied to memory only once it is committed.
  std::map<QString, Piezas> piezas;
  const auto fotosAntes = fotos_;
  bool fallo = false;
  for (auto it = p.fotos.begin(); it != p.fotos.end() && !fallo; ++it)
    fallo = !guardarFotoEnTransaccion(it->first, it->second);
  for (auto it = p.nuevos.begin(); it != p.nuevos.end() && !fallo; ++it) {
    Piezas pz = piezas_.count(it->first) ? piezas_.at(it->first) : Piezas{};
    if (const auto& c = it->second.cambio) {
      const qsizetype largo = c->largoViejo - (c->hasta - c->desde) + c->texto.size();
      // A text only in the file gives the bytes of the pieces the change rewrites.
      const bool enDisco = enDisco_.count(it->first) > 0;
      const QByteArray& viejo = valores_.at(it->first);
      fallo = !escribirTrozos(
          it->first, c->desde, c->largoViejo - c->hasta, largo,
          [&](qsizetype a, qsizetype b, const QByteArray& viejos) {
            return enDisco ? regionConCambio(viejos, a, *c, a, b) : regionConCambio(viejo, 0, *c, a, b);
          },
          pz, enDisco);
    } else {
      fallo = !escribirClave(it->first, it->second.guardado ? &*it->second.guardado : nullptr, pz);
    }
    piezas[it->first] = std::move(pz);
  }
  const bool entera = std::find(p.hechas.begin(), p.hechas.end(), false) == p.hechas.end();
  if (!fallo) fallo = !guardarPortada(entera ? portada : nullptr);
  if (fallo || !ejecutar("COMMIT")) {
    ejecutar("ROLLBACK");
    fotos_ = fotosAntes;
    // The disk refused: nothing of it was kept, and every text stays for the backups.
    for (qsizetype i = 0; i < ops.size(); ++i) {
      const QJsonObject op = ops[i].toObject();
      const QString clave = op.value("key").toString();
      const auto it = p.nuevos.find(clave);
      if (it == p.nuevos.end()) continue;
      if (it->second.cambio) {
        if (const auto viejo = textoDe(clave)) rechazados_[clave] = conCambio(*viejo, *it->second.cambio);
      } else if (it->second.guardado)
        rechazados_[clave] = it->second.pagina ? *it->second.pagina : *it->second.guardado;
    }
    return ninguna;
  }
  for (auto& [k, n] : p.nuevos) {
    rechazados_.erase(k);
    if (n.pagina)
      formaPagina_[k] = std::move(*n.pagina);
    else
      formaPagina_.erase(k);
    if (seguir_ && !delServidor)
      notarParaServidor(k, n.cambio ? std::optional<TramoServidor>(
                                          TramoServidor{n.cambio->desde, n.cambio->hasta, n.cambio->largoViejo})
                                    : std::nullopt);
    if (n.cambio) {
      // Where it stands (a copy only while a backup still reads the old text).
      if (auto d = enDisco_.find(k); d != enDisco_.end())
        d->second = n.cambio->largoViejo - (n.cambio->hasta - n.cambio->desde) + n.cambio->texto.size();
      else
        valores_[k].replace(n.cambio->desde, n.cambio->hasta - n.cambio->desde, n.cambio->texto);
      piezas_[k] = std::move(piezas[k]);
    } else if (n.guardado) {
      enDisco_.erase(k);
      valores_[k] = std::move(*n.guardado);
      piezas_[k] = std::move(piezas[k]);
    } else {
      enDisco_.erase(k);
      valores_.erase(k);
      piezas_.erase(k);
    }
  }
  soltarLargos();
  for (auto& [k, t] : p.rechazados) rechazados_[k] = std::move(t);
  ocupado_ = p.ocupado;
  if (seguir_ && !delServidor && entero && !p.nuevos.empty()) enteroParaServidor_ = true;
  if (seguir_ && !delServidor && !p.nuevos.empty() && aviso_) aviso_();
  return p.hechas;
}

bool Almacen::guardarPortada(const QByteArray* portada) {
  if (!portada) return ejecutar("DELETE FROM meta WHERE clave = 'portada'");
  Sentencia poner(db_, "INSERT OR REPLACE INTO meta (clave, valor) VALUES ('portada', ?1)");
  if (!poner) return false;
  enlazarTexto(*poner, 1, *portada);
  return sqlite3_step(*poner) == SQLITE_DONE;
}

std::optional<QByteArray> Almacen::portada() const {
  QMutexLocker cerrado(&cerrojo_);
  if (!db_) return std::nullopt;
  Sentencia leer(db_, "SELECT valor FROM meta WHERE clave = 'portada'");
  if (!leer || sqlite3_step(*leer) != SQLITE_ROW) return std::nullopt;
  return columna(*leer, 0);
}

}  // namespace vora::host
