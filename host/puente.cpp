/*
 * Takes named requests with JSON arguments and emits their answers as JSON text. A request enters
 * through pedir, joins the pieces parte gathered under its id, waits in cola_ and is started by
 * siguiente; ejecutar then picks the path by the table that holds the command. ocupado_ marks the
 * queue as held: responder lets it go after the last piece, while commands answered through
 * responderAparte free it at once. Workers never use the object themselves; they post results to
 * the application's thread, where enHilo_ is counted.
 */
#include "puente.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "sistema.h"

namespace vora::host {

namespace {

// Arguments longer than this are read on the worker thread.
constexpr qsizetype kArgsGrandes = 256 * 1024;

QString texto(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// Malformed JSON gives nothing, and so does valid JSON that is not an object: "[1]" and an empty
// text fail, "{}" passes.
std::optional<QJsonObject> leerArgs(const QString& argsJson) {
  QJsonParseError e{};
  const QJsonDocument doc = QJsonDocument::fromJson(argsJson.toUtf8(), &e);
  if (e.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  return doc.object();
}

}  // namespace

QString textoDeRespuesta(const Respuesta& r) {
  if (!r.ok) return texto({{"error", r.error}});
  return texto({{"ok", r.valor}});
}

// Gives running work ten seconds to end. A result delivered after that finds its QPointer empty
// and is dropped.
Puente::~Puente() { esperarTrabajo(10000); }

// A name lives in one table at a time. Registering it again under another kind replaces the
// command, where two entries would leave the choice to the order in which ejecutar looks.
void Puente::registrar(const QString& nombre, Comando c) {
  lentos_.remove(nombre);
  aparte_.remove(nombre);
  diferidos_.remove(nombre);
  comandos_.insert(nombre, std::move(c));
}

void Puente::registrarLento(const QString& nombre, ComandoLento c) {
  comandos_.remove(nombre);
  aparte_.remove(nombre);
  diferidos_.remove(nombre);
  lentos_.insert(nombre, std::move(c));
}

void Puente::registrarAparte(const QString& nombre, ComandoLento c) {
  comandos_.remove(nombre);
  lentos_.remove(nombre);
  diferidos_.remove(nombre);
  aparte_.insert(nombre, std::move(c));
}

void Puente::registrarDiferido(const QString& nombre, ComandoDiferido c) {
  comandos_.remove(nombre);
  lentos_.remove(nombre);
  aparte_.remove(nombre);
  diferidos_.insert(nombre, std::move(c));
}

// Deferred commands count as unknown here, since they may have no answer yet when the call
// returns. For the other two-step kinds the trailing () runs the work itself, on this same thread.
QString Puente::invoke(const QString& command, const QString& argsJson) {
  const bool lento = lentos_.contains(command) || aparte_.contains(command);
  if (!lento && !comandos_.contains(command)) return texto({{"error", "orden desconocida: " + command}});
  const auto args = leerArgs(argsJson);
  if (!args || !encaja(command, *args)) return texto({{"error", "argumentos invalidos"}});
  if (!lento) return textoDeRespuesta(comandos_.value(command)(*args));
  return textoDeRespuesta((lentos_.contains(command) ? lentos_ : aparte_).value(command)(*args)());
}

void Puente::olvidarPartesViejas() {
  const qint64 ahora = QDateTime::currentMSecsSinceEpoch();
  bool soltadas = false;
  for (auto it = partes_.begin(); it != partes_.end();) {
    if (ahora - it->ultima > vidaPartes_) {
      enPartes_ -= it->texto.size();
      it = partes_.erase(it);
      soltadas = true;
    } else {
      ++it;
    }
  }
  // Hundreds of megabytes may have waited there: they go back to the system, not
  // only to the allocator.
  if (soltadas) sistema::devolverMemoriaLibre();
}

// The limit applies to the sum over all ids, so expired pieces are dropped before it is tested;
// otherwise abandoned requests would take room from live ones.
void Puente::parte(const QString& id, const QString& trozo) {
  olvidarPartesViejas();
  if (enPartes_ + trozo.size() > kPartesMaximo) {
    // No request is that large: what came of this one goes, and so does the rest of it.
    if (auto it = partes_.find(id); it != partes_.end()) {
      enPartes_ -= it->texto.size();
      partes_.erase(it);
      sistema::devolverMemoriaLibre();
    }
    return;
  }
  Partes& p = partes_[id];
  p.texto += trozo;
  p.ultima = QDateTime::currentMSecsSinceEpoch();
  enPartes_ += trozo.size();
  vigilarPartes();
}

void Puente::vigilarPartes() {
  // Pieces left waiting by a request that never came are let go even if no other comes.
  if (vigilandoPartes_ || partes_.isEmpty()) return;
  vigilandoPartes_ = true;
  QPointer<Puente> yo(this);
  QTimer::singleShot(vidaPartes_ + 100, this, [yo] {
    if (!yo) return;
    // Cleared first, or vigilarPartes below would return without arming the next round.
    yo->vigilandoPartes_ = false;
    yo->olvidarPartesViejas();
    yo->vigilarPartes();
  });
}

void Puente::pedir(const QString& id, const QString& command, const QString& argsJson) {
  // Arguments sent in pieces come first; this call closes them.
  const Partes antes = partes_.take(id);
  // An id without pieces yields an empty text, so a request sent whole takes the same path. The
  // subtraction keeps enPartes_ equal to the characters still held in partes_.
  enPartes_ -= antes.texto.size();
  QString args = antes.texto + argsJson;
  cola_.push_back({id, command, std::move(args)});
  siguiente();
}

// May be called at any moment: it does nothing while the queue is held, retained or empty. Once
// ocupado_ is set, every path must reach responder or clear the flag, or no later command would
// start.
void Puente::siguiente() {
  if (ocupado_ || retenido_ || cola_.empty()) return;
  ocupado_ = true;
  Pedido p = std::move(cola_.front());
  cola_.pop_front();
  mucho_ = p.args.size() >= kArgsGrandes;
  if (!lentos_.contains(p.comando) && !comandos_.contains(p.comando) && !aparte_.contains(p.comando) &&
      !diferidos_.contains(p.comando)) {
    responder(p.id, texto({{"error", "orden desconocida: " + p.comando}}));
    return;
  }
  if (p.args.size() < kArgsGrandes) {
    const auto args = leerArgs(p.args);
    if (!args) return responder(p.id, texto({{"error", "argumentos invalidos"}}));
    return ejecutar(std::move(p), *args);
  }
  // Megabytes of JSON: read aside, then on with the command here.
  ++enHilo_;
  QPointer<Puente> yo(this);
  QThreadPool::globalInstance()->start([yo, p = std::move(p)]() mutable {
    auto args = leerArgs(p.args);
    p.args.clear();
    // Posted to the application object, not to the bridge, which may be destroyed while the worker
    // runs. The pointer is tested only back on that thread, where the destruction happens too.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [yo, p = std::move(p), args = std::move(args)]() mutable {
          if (!yo) return;
          --yo->enHilo_;
          if (!args) return yo->responder(p.id, texto({{"error", "argumentos invalidos"}}));
          yo->ejecutar(std::move(p), *args);
        },
        Qt::QueuedConnection);
  });
}

// A command without a registered form accepts any JSON object.
bool Puente::encaja(const QString& comando, const QJsonObject& args) const {
  const auto it = formas_.constFind(comando);
  return it == formas_.constEnd() || cumple(args, *it);
}

void Puente::ejecutar(Pedido p, QJsonObject args) {
  if (!encaja(p.comando, args)) return responder(p.id, texto({{"error", "argumentos invalidos"}}));
  if (auto it = comandos_.constFind(p.comando); it != comandos_.constEnd())
    return responder(p.id, textoDeRespuesta((*it)(args)));
  if (auto it = diferidos_.constFind(p.comando); it != diferidos_.constEnd()) {
    // The queue goes on at once; the answer comes when the command calls back.
    ocupado_ = false;
    QPointer<Puente> yo(this);
    // Copied so that the function outlives a change to the table made while it runs. The flag is
    // already down at this point, because a dialog's own event loop may bring in requests that
    // start from inside this call.
    const ComandoDiferido comando = *it;
    comando(args, [yo, id = p.id](Respuesta r) {
      if (yo) yo->responderAparte(id, textoDeRespuesta(r));
    });
    return siguiente();
  }
  if (auto it = aparte_.constFind(p.comando); it != aparte_.constEnd()) {
    // The first step runs here, in queue order, so whatever it captures reflects the commands
    // before it; only the returned work goes to the worker.
    Trabajo trabajo = (*it)(args);
    ++enHilo_;
    QPointer<Puente> yo(this);
    QThreadPool::globalInstance()->start([yo, id = p.id, trabajo = std::move(trabajo)]() mutable {
      QString r = textoDeRespuesta(trabajo());
      trabajo = {};
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [yo, id, r = std::move(r)] {
            if (!yo) return;
            --yo->enHilo_;
            yo->responderAparte(id, r);
          },
          Qt::QueuedConnection);
    });
    // The queue goes on at once.
    ocupado_ = false;
    return siguiente();
  }
  // Here ocupado_ stays set until responder has sent the whole answer, so no queued command runs
  // beside this work.
  Trabajo trabajo = lentos_.value(p.comando)(args);
  ++enHilo_;
  QPointer<Puente> yo(this);
  QThreadPool::globalInstance()->start([yo, id = p.id, trabajo = std::move(trabajo)]() mutable {
    QString r = textoDeRespuesta(trabajo());
    trabajo = {};  // with the arguments it holds, before the answer may hand memory back
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [yo, id, r = std::move(r)]() mutable {
          if (!yo) return;
          --yo->enHilo_;
          yo->responder(id, std::move(r));
        },
        Qt::QueuedConnection);
  });
}

// Sends all the pieces in one turn, unlike responder: 2,500,000 characters leave as 1,048,576,
// 1,048,576 and 402,848, the last one flagged. The loop tests at its end so that even an empty
// text emits a final piece.
void Puente::responderAparte(const QString& id, const QString& r) {
  qsizetype i = 0;
  do {
    qsizetype n = std::min(kPieza, r.size() - i);
    if (i + n < r.size() && r.at(i + n - 1).isHighSurrogate()) --n;  // never between a pair's halves
    emit respuesta(id, r.mid(i, n), i + n >= r.size());
    i += n;
  } while (i < r.size());
  sistema::devolverMemoriaLibre();
}

void Puente::responder(const QString& id, QString r) {
  // A large answer leaves in pieces, one per turn of the event loop, so that the
  // window draws between them.
  if (r.size() > kPieza) {
    mucho_ = true;
    // Never between the two halves of a character beyond the BMP.
    const qsizetype n = r.at(kPieza - 1).isHighSurrogate() ? kPieza - 1 : kPieza;
    const QString pieza = r.left(n);
    r.remove(0, n);
    emit respuesta(id, pieza, false);
    QPointer<Puente> yo(this);
    QTimer::singleShot(0, this, [yo, id, r = std::move(r)]() mutable {
      if (yo) yo->responder(id, std::move(r));
    });
    // The queue is still held here, so the next command waits until the last piece has left.
    return;
  }
  emit respuesta(id, r, true);
  if (mucho_) {
    mucho_ = false;
    sistema::devolverMemoriaLibre();
  }
  ocupado_ = false;
  siguiente();
}

// An idle pool is not enough: enHilo_ falls only when the posted result is delivered, and no event
// loop may be running to do it. Hence the short waits alternate with delivery by hand. Call it on
// the application's thread, since posted events are delivered only for the calling thread.
void Puente::esperarTrabajo(int ms) {
  QElapsedTimer reloj;
  reloj.start();
  while (enHilo_ > 0 && reloj.elapsed() < ms) {
    QThreadPool::globalInstance()->waitForDone(20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  }
}

}  // namespace vora::host
