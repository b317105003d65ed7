#pragma once
// The program's store on disk: one SQLite database in the per-user data folder,
// readable only by its owner. The page sends its changes in batches; a batch is
// one transaction, so after a crash every value is whole, old or new. A value that
// would pass the cap (or that the disk refuses) is not kept, and the page hears so.
//
// Inside the file a value is a list of pieces (trozos.h), one row each, so a change
// rewrites only the pieces it touches; images are kept apart, once each (fotos.h).
// Seen from outside it is still a map of keys to texts.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "puente.h"

struct sqlite3;

namespace vora::host {

// What the start's check found that cannot be read whole: such keys are neither
// shown nor written over, and stay on the disk as they are.
struct Danos {
  QStringList claves;  // a list of pieces cut short, a piece missing or another key's, a length that does not add up
  QString sqlite;      // what SQLite's own check of the file said, when not "ok"
  bool hay() const { return !claves.isEmpty() || !sqlite.isEmpty(); }
};

class Almacen {
 public:
  Almacen() = default;
  ~Almacen();
  Almacen(const Almacen&) = delete;
  Almacen& operator=(const Almacen&) = delete;

  // Opens the file, creating it (and its folder) private to the user; false with
  // the reason in `error` when it cannot be opened. A file of the first layout (one
  // row per key) is laid out anew once, in one transaction.
  bool abrir(const QString& ruta, qint64 limite, QString* error);
  bool abierto() const { return db_ != nullptr; }
  QString ruta() const { return ruta_; }

  // What the start found damaged; nothing is written to the file (no photo let go, no
  // key made new) until the owner has chosen and apartarDanadas has run.
  const Danos& danos() const { return danos_; }
  // The owner chose: the damaged keys move aside inside the file (their pieces kept,
  // never deleted) and the store goes on without them; the page sees them absent.
  bool apartarDanadas();

  // Whether the values of the engine's own storage were already taken in once.
  bool migrado() const { return migrado_; }
  // The stored texts, with references where images were (a copy: a long text the
  // store no longer holds in memory is read from the file); nothing when one cannot
  // be read back whole.
  std::optional<std::map<QString, QByteArray>> textos() const;
  // The same for tests and benches: a text that cannot be read is left out.
  std::map<QString, QByteArray> valores() const { return textos().value_or(std::map<QString, QByteArray>{}); }
  // One of them, or nothing when the key is not stored (or cannot be read back).
  std::optional<QByteArray> texto(const QString& clave) const;
  // The keys stored.
  std::vector<QString> claves() const;

  // Once the page has its dump, long texts need not stay in memory: the file holds
  // them, and a change rewrites only the pieces it touches (reading those first).
  // From this call on, every text of `desde` bytes or more (1 MiB unless told) is
  // let go once it is on the disk; the texts stay while the shop's server is
  // followed, which reads them at every change.
  void soltarTextos(qsizetype desde = kSoltarDesde);
  static constexpr qsizetype kSoltarDesde = 1 << 20;
  qint64 ocupado() const { return ocupado_; }

  // Every value for the page's start: one byte (1 when migrated), then for each
  // key its length (4 bytes, little-endian), the key, the value's length and the value.
  // From then on the page holds the texts with references. `cabecera` bytes of room
  // (zeros) come first, for whoever serves it.
  QByteArray volcado(qsizetype cabecera = 0) const;
  // The page read the store again (its dump, store_load): it holds the stored texts.
  void paginaReleyo() const;

  // One batch of operations ({key, op: set|cambiar|del, …}), one transaction: for
  // each operation whether it was kept. Refused operations leave their key as it
  // was. Over the cap, an operation that does not make the store grow is kept, and
  // so is a whole batch that leaves it no larger. `entero`: all or nothing (an
  // import), every operation refused when one would be.
  // May run on a worker thread; the dump may be asked for meanwhile.
  // `delServidor`: the shop's server's own texts, written here as they are (nothing of
  // it is news to the server).
  std::vector<bool> aplicar(const QJsonArray& ops, bool entero = false, const QByteArray* portada = nullptr,
                            bool delServidor = false);
  // The next start's first screen as the page saw it with its last batch (see
  // app/portada.h in core): kept in the same transaction as a batch taken whole, and
  // dropped by any other write, so it never shows what the store does not hold.
  std::optional<QByteArray> portada() const;
  // The first start: takes the values it does not hold yet, and never again.
  bool migrar(const QJsonObject& valores);

  // Whether a data URL is a photo the store keeps apart: a raster image by its bytes,
  // between the sizes of fotos.h.
  static bool esFoto(const QByteArray& dataUrl);
  // Keeps an image (a data URL) and answers the reference the page stores in its
  // place; nothing when it is no photo or would pass the cap.
  std::optional<QByteArray> guardarFoto(const QByteArray& dataUrl);
  // The data URL of a kept image.
  std::optional<QByteArray> foto(const QByteArray& hash) const;

  // What a backup of this moment holds: every key with its text as the page wrote
  // it (references still in), the texts a full store refused standing in for the
  // stored ones. Cheap: the texts are shared, not copied. Empty when a long text
  // cannot be read back from the file (no backup is better than part of one).
  std::map<QString, QByteArray> instantanea() const;
  // The same, taken at once and read whole later on another thread (a backup written
  // aside): what is only in the file is read through a transaction of its own, which
  // sees the file as it stood when this was made, whatever is written meanwhile.
  class Momento {
   public:
    Momento() = default;
    Momento(const Momento&) = delete;
    Momento& operator=(const Momento&) = delete;
    ~Momento();
    // Nothing when the file could not be read back whole.
    std::optional<std::map<QString, QByteArray>> textos();

   private:
    friend class Almacen;
    std::map<QString, QByteArray> textos_;
    std::map<QString, std::pair<std::vector<qint64>, qsizetype>> enDisco_;  // piece ids, length
    sqlite3* lector_ = nullptr;
    bool fallido_ = false;
  };
  std::shared_ptr<Momento> momento() const;

  // What the store refused and does not hold, as a batch to apply to the stored texts
  // later: for a key it holds, one change of the stretch that differs (a keystroke's
  // worth, however long the list); for one it does not, the whole text. Empty when
  // every change was kept.
  QJsonArray pendientes() const;

  // For the shop's server (servidor/sincronia.h): which keys every write changed since
  // the server last took them, and where. Where a key changed: [desde, hasta) of its
  // text of `largoViejo` bytes was replaced; a key without it changed whole or went.
  struct TramoServidor {
    qsizetype desde = 0, hasta = 0, largoViejo = 0;
  };
  struct ParaServidor {
    std::map<QString, std::optional<QByteArray>> textos;  // nothing: the key was removed
    std::map<QString, TramoServidor> tramos;
    bool entero = false;  // among them a batch kept whole (a restore, an import): the other PCs read it all
  };
  // From now on every write is noted (`aviso` is told, on the writer's thread); every
  // key counts as changed once.
  void seguirParaServidor(std::function<void()> aviso);
  void dejarDeSeguir();
  // What changed since the last call (the notes start over).
  ParaServidor cambiosParaServidor();
  // What the server did not keep goes again, whole.
  void devolverParaServidor(const std::vector<QString>& claves, bool entero = false);
  // The versions of the server's rows this store's texts hold, kept in the file
  // (id "" for a key kept whole); version 0 removes one.
  struct Visto {
    QString clave;
    QByteArray id;
    qint64 version = 0;
  };
  std::map<std::pair<QString, QByteArray>, qint64> vistosDelServidor() const;
  bool anotarVistos(const std::vector<Visto>& vistos);
  bool olvidarVistos();
  // A small value of the program's own kept in the file (order numbers set aside).
  std::optional<QByteArray> meta(const QString& clave) const;
  bool ponerMeta(const QString& clave, const QByteArray& valor);

 private:
  struct Piezas {
    std::vector<qint64> ids;
    std::vector<qsizetype> largos;
  };
  bool ejecutar(const char* sql);
  bool prepararTablas();
  // A damaged or set-aside key's text, from whichever of its pieces are there.
  QByteArray textoCrudo(const std::vector<qint64>& ids) const;
  // A stored key's text, from memory or from its pieces; nothing when its pieces
  // cannot be read back whole (never part of it). Its length, without reading it.
  std::optional<QByteArray> textoDe(const QString& clave) const;
  // Every stored text, those only in the file read back (but the keys of `sinLeer`:
  // the caller has their texts); nothing when one cannot be read whole.
  std::optional<std::map<QString, QByteArray>> todosLosTextos(const std::map<QString, QByteArray>& sinLeer) const;
  qsizetype largoDe(const QString& clave) const;
  // Lets go of the long texts, or reads them all back (the server is followed).
  void soltarLargos();
  void traerTextos();
  // Gives every key written before lengths were kept its length; only on a sound store.
  void anotarLargos();
  bool migrarDisposicion(QString* error);
  bool cargar(QString* error);
  // Writes a key's new text over its old pieces; inside a transaction.
  bool escribirClave(const QString& clave, const QByteArray* nuevo, Piezas& piezas);
  // The bytes [desde, hasta) of a key's new text, wherever they come from; `viejos`
  // holds the old text of the pieces the change replaces, from `desde` on (read
  // from the file before they go, only when asked for).
  using Region = std::function<QByteArray(qsizetype desde, qsizetype hasta, const QByteArray& viejos)>;
  // Rewrites the pieces of a change that keeps the first `prefijo` and the last
  // `sufijo` bytes of the old text: only the pieces it touches.
  bool escribirTrozos(const QString& clave, qsizetype prefijo, qsizetype sufijo, qsizetype largoNuevo,
                      const Region& region, Piezas& piezas, bool conViejos = false);
  bool guardarFotoEnTransaccion(const QByteArray& hash, const QByteArray& url);
  bool guardarPortada(const QByteArray* portada);  // inside the batch's transaction
  void limpiarFotos();

  mutable QMutex cerrojo_;  // between aplicar on a worker thread and the dump
  sqlite3* db_ = nullptr;
  QString ruta_;
  std::map<QString, QByteArray> valores_;  // empty for a key in enDisco_
  std::map<QString, qsizetype> enDisco_;   // keys whose text is only in the file, and its length
  std::optional<qsizetype> soltarDesde_;   // set once the page holds its dump
  std::map<QString, Piezas> piezas_;
  // Damaged keys as found (their lists of pieces), and the pieces no write may ever
  // delete: those of damaged and set-aside keys.
  Danos danos_;
  std::map<QString, QByteArray> danadas_;
  std::set<qint64> ajenos_;
  bool sinLargo_ = false;  // some key still lacks its kept length
  // What the page holds where it differs from the stored text: images still in
  // place (a batch that brought them), until the page reads the store again.
  mutable std::map<QString, QByteArray> formaPagina_;
  std::map<QByteArray, qint64> fotos_;        // hash, bytes
  std::map<QString, QByteArray> rechazados_;  // texts the cap refused, as the page wrote them
  qint64 ocupado_ = 0;                        // bytes of keys, texts and images
  qint64 limite_ = 0;
  bool migrado_ = false;
  // Noted for the shop's server while one is used (nothing: the key changed whole).
  bool seguir_ = false;
  std::function<void()> aviso_;
  std::map<QString, std::optional<TramoServidor>> paraServidor_;
  bool enteroParaServidor_ = false;
  void notarParaServidor(const QString& clave, std::optional<TramoServidor> tramo);
};

// The file, in the application data of "com.vora.taller".
QString rutaAlmacen();
// The cap in bytes: setting "almacen/limiteBytes" of the program's settings, 2 GiB by default.
qint64 limiteAlmacen();

// Changes a close could not keep in the store wait in a file beside it, and the next
// start takes them in. A small file kept beside the store holds room for that file
// on a disk that is full.
QString rutaPendientes(const QString& almacen);
QString rutaReserva(const QString& almacen);
// At a close whose last changes the store refused: writes them beside it, freeing the
// reserve if it must. False when they could be written nowhere.
bool guardarPendientes(const Almacen& almacen);
// At the start: takes in what a close left waiting (the file goes once all is kept),
// and makes the reserve again. How many changes were taken in.
int tomarPendientes(Almacen& almacen);

// store_load, store_migrate, store_apply and photo_save on the bridge.
void registrarAlmacen(Puente& puente, Almacen& almacen);

}  // namespace vora::host
