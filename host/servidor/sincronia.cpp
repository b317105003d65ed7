#include "servidor/sincronia.h"

#include <QJsonDocument>
#include <QMutexLocker>
#include <QSemaphore>
#include <functional>
#include <memory>

#include <QDateTime>
#include <QDir>

#include "copias.h"
#include "fotos.h"
#include "respaldo.h"
#include "servidor/escucha.h"
#include "servidor/propio.h"
#include "store/claves.h"
#include "store/fusion.h"

namespace vora::host::servidor {

namespace {

constexpr int kRevisionMs = 5000;
// News the page has not taken after this long (it was busy, or went away without
// saying): everything is compared again.
constexpr qint64 kEsperaMaximaMs = 20000;
constexpr qint64 kSinMarca = std::numeric_limits<qint64>::max();
// Order numbers set aside for intakes while the server is away.
constexpr char kReserva[] = "servidor_numeros";
constexpr size_t kReservaMinima = 5;
constexpr int kReservaNueva = 10;
constexpr int kEsperaNumeroMs = 3000;

// The keys the page takes in while its screens are open: orders one by one, these
// whole. Any other key is read anew by the page.
bool enSuSitio(const QString& k) {
  for (const char* c : {claves::kCfg, claves::kPerfil, claves::kRepuestos, claves::kTrabajos, claves::kGastos,
                        claves::kBcv, claves::kTasas, claves::kPin, claves::kCierres, claves::kGastosFijos,
                        claves::kFinanzas, claves::kGastosBorrados})
    if (k == c) return true;
  return false;
}

// Runs `f` on the exchange's thread and waits for it, at most `ms`: a thread that was
// stopped meanwhile (the window closing) leaves the caller waiting no longer.
bool enSuHilo(QObject* objeto, std::function<void()> f, int ms = 30000) {
  auto hecho = std::make_shared<QSemaphore>(0);
  QMetaObject::invokeMethod(
      objeto,
      [f = std::move(f), hecho] {
        f();
        hecho->release();
      },
      Qt::QueuedConnection);
  return hecho->tryAcquire(1, ms);
}

QByteArray cadena(const QByteArray& texto) {
  // A JSON string of the text (the event carries the texts of whole keys as strings).
  QByteArray r = QJsonDocument(QJsonArray{QString::fromUtf8(texto)}).toJson(QJsonDocument::Compact);
  return r.mid(1, r.size() - 2);
}

}  // namespace

Sincronia::Sincronia(Almacen& almacen, DatosServidor datos, QString carpeta, QString propio)
    : almacen_(almacen),
      datos_(std::move(datos)),
      carpeta_(std::move(carpeta)),
      propio_(std::move(propio)),
      reintento_(this) {
  reintento_.setInterval(kRevisionMs);
  connect(&reintento_, &QTimer::timeout, this, [this] {
    if (!conectado_) return conectar();
    // Held too long: the page never took those news in.
    if (!retenidas_.empty() && espera_.isValid() && espera_.elapsed() > kEsperaMaximaMs) return conectar();
    empujar();
  });
  estado_ = QJsonObject{{"conectado", false}, {"error", ""}};
}

Sincronia::~Sincronia() = default;

void Sincronia::empezar() {
  QString error;
  if (!propio_.isEmpty() && !arrancarServidorPropio(propio_, &error)) fijarEstado(false, error);
  almacen_.seguirParaServidor([this] { QMetaObject::invokeMethod(this, &Sincronia::empujar, Qt::QueuedConnection); });
  reintento_.start();
  conectar();
}

void Sincronia::detener() {
  reintento_.stop();
  almacen_.dejarDeSeguir();
  delete escucha_;
  escucha_ = nullptr;
  conectado_ = false;
}

void Sincronia::fijarEstado(bool conectado, const QString& error) {
  QJsonObject e{{"conectado", conectado}, {"error", error}};
  {
    QMutexLocker cerrado(&cerrojo_);
    if (e == estado_) return;
    estado_ = e;
  }
  emit cambioDeEstado(e);
}

QJsonObject Sincronia::estado() const {
  QMutexLocker cerrado(&cerrojo_);
  return estado_;
}

void Sincronia::perdida(const QString& error) {
  conectado_ = false;
  retenidas_.clear();
  entregados_.clear();
  porEntregar_.clear();
  fijarEstado(false, error);
}

// Connects and compares: every row whose version is not the one this PC's store holds
// was written by another PC since this one last saw it (while it was away, or before
// it stopped), and goes to the page as news; the rest of what this PC changed goes up.
void Sincronia::conectar() {
  QString error;
  if (!servidor_.abrir(datos_, carpeta_, &error) || !servidor_.cargar(&error)) return perdida(error);
  retenidas_.clear();
  entregados_.clear();
  porEntregar_.clear();
  const auto vistos = almacen_.vistosDelServidor();
  for (const auto& e : servidor_.versiones()) {
    const auto it = vistos.find({e.clave, e.id.isNull() ? QByteArray("") : e.id});
    const qint64 visto = it == vistos.end() ? 0 : it->second;
    if (visto == e.version) continue;
    servidor_.recordar(e.clave, e.id, visto);
    porEntregar_[e.clave].insert(e.id.isNull() ? QByteArray("") : e.id);
    retenidas_[e.clave] = kSinMarca;
  }
  if (!retenidas_.empty()) espera_.start();
  conectado_ = true;
  fijarEstado(true, {});
  if (!escucha_) {
    escucha_ = new Escucha(datos_, carpeta_, servidor_.equipo(), this);
    connect(escucha_, &Escucha::cambiaron, this, [this] {
      if (conectado_) traer();
    });
    connect(escucha_, &Escucha::conexionPerdida, this, [this] { perdida("Sin conexión con el servidor del taller."); });
    connect(escucha_, &Escucha::conexionRecuperada, this, [this] {
      if (!conectado_) conectar();
    });
    QString sinEscucha;
    escucha_->empezar(&sinEscucha);  // it tries again by itself
  }
  // Everything this PC holds is compared once: what changed while away goes up.
  almacen_.seguirParaServidor([this] { QMetaObject::invokeMethod(this, &Sincronia::empujar, Qt::QueuedConnection); });
  if (pagina_ && !porEntregar_.empty()) entregar(std::exchange(porEntregar_, {}));
  empujar();
  reponerReserva(0);
}

std::vector<QString> Sincronia::retenidasAhora() const {
  std::vector<QString> r;
  for (const auto& [k, m] : retenidas_) r.push_back(k);
  return r;
}

void Sincronia::empujar() {
  if (!conectado_ || todoRetenido_) return;
  Almacen::ParaServidor c = almacen_.cambiosParaServidor();
  if (c.textos.empty()) return;
  std::vector<QString> devueltas;
  for (const QString& k : retenidasAhora())
    if (c.textos.erase(k)) {
      c.tramos.erase(k);
      devueltas.push_back(k);
    }
  if (!devueltas.empty()) almacen_.devolverParaServidor(devueltas);
  if (c.textos.empty()) return;
  std::map<QString, AlmacenServidor::Cambio> tramos;
  for (const auto& [k, t] : c.tramos) tramos[k] = {t.desde, t.hasta, t.largoViejo};
  const auto r = servidor_.aplicar(
      c.textos, [this](const QByteArray& h) { return almacen_.foto(h); }, tramos, c.entero);
  if (r.ok) {
    std::vector<Almacen::Visto> vistos;
    for (const auto& e : r.escritos) vistos.push_back({e.clave, e.id.isNull() ? QByteArray("") : e.id, e.version});
    if (!vistos.empty()) almacen_.anotarVistos(vistos);
    return;
  }
  std::vector<QString> todas;
  for (const auto& [k, t] : c.textos) todas.push_back(k);
  almacen_.devolverParaServidor(todas, c.entero);
  if (!r.choques.empty()) {
    // Another PC changed them first: its version goes to the page to merge, and this
    // PC's goes up merged.
    std::map<QString, std::set<QByteArray>> cambiados;
    for (const auto& ch : r.choques) cambiados[ch.clave].insert(ch.id.isNull() ? QByteArray("") : ch.id);
    return entregar(cambiados);
  }
  if (!servidor_.abierto()) return perdida("Sin conexión con el servidor del taller.");
  fijarEstado(true, r.error);  // tried again at the next check
}

void Sincronia::traer() {
  const auto n = servidor_.novedades();
  if (!n) {
    if (!servidor_.abierto()) perdida("Sin conexión con el servidor del taller.");
    return;
  }
  if (servidor_.recargaPedida()) return recargarTodo();
  std::map<QString, std::set<QByteArray>> cambiados;
  for (const auto& e : *n) {
    const QByteArray id = e.id.isNull() ? QByteArray("") : e.id;
    // A part, an expense or a job removed there: their whole list is merged here, which
    // takes the removal where this PC did not touch the record. An order is never removed
    // but by a restore (read whole anyway); a record this PC cannot place, nothing.
    if (!e.texto) {
      if (e.clave != claves::kOrdenes && !id.isEmpty()) cambiados[e.clave].insert(id);
      continue;
    }
    // Already seen here (a row a read sees twice, or one this PC took in).
    if (servidor_.versionVista(e.clave, id) >= e.version) continue;
    cambiados[e.clave].insert(id);
  }
  if (!cambiados.empty()) entregar(cambiados);
}

void Sincronia::entregar(const std::map<QString, std::set<QByteArray>>& cambiados) {
  if (!pagina_) {
    for (const auto& [k, ids] : cambiados) {
      porEntregar_[k].insert(ids.begin(), ids.end());
      retenidas_[k] = kSinMarca;
    }
    return;
  }
  const qint64 marca = ++marca_;
  QByteArray fusionar, enteras;
  bool recargar = false;
  std::vector<Almacen::Visto> vistos;
  std::map<QString, Recarga> recargas;
  // Photos the records name and this PC lacks come with them.
  auto traerFotos = [this](const QByteArray& texto) {
    for (const QByteArray& h : fotos::referencias(texto))
      if (!almacen_.foto(h))
        if (const auto url = servidor_.foto(h)) almacen_.guardarFoto(*url);
  };
  for (const auto& [k, ids] : cambiados) {
    if (k == claves::kOrdenes) {
      const std::vector<QByteArray> lista(ids.begin(), ids.end());
      const auto bases = servidor_.vistas(k, lista);
      const auto l = servidor_.leer(k, lista);
      if (!bases || !l) return perdida("Sin conexión con el servidor del taller.");
      std::set<QByteArray> presentes;
      for (const auto& f : l->filas) {
        presentes.insert(f.id);
        traerFotos(f.texto);
        if (!fusionar.isEmpty()) fusionar += ',';
        fusionar += "{\"suyo\":" + f.texto;
        if (const auto b = bases->find(f.id); b != bases->end()) fusionar += ",\"base\":" + b->second;
        fusionar += '}';
        servidor_.tomar(k, f.id, f.texto, f.version);
        vistos.push_back({k, f.id, f.version});
      }
      // Removed there and changed here: this PC's goes up again, nothing lost.
      for (const QByteArray& id : lista)
        if (!presentes.count(id)) servidor_.recordar(k, id, 0);
      retenidas_[k] = marca;
      continue;
    }
    const auto base = servidor_.textoVisto(k);
    const auto l = servidor_.leer(k);
    if (!base || !l) return perdida("Sin conexión con el servidor del taller.");
    QByteArray suyo;
    if (l->registros) {
      std::vector<Registro> rs;
      for (const auto& f : l->filas) rs.push_back({f.id, f.texto});
      suyo = servidor::unir(rs);
    } else if (!l->filas.empty()) {
      suyo = l->filas[0].texto;
    } else {
      continue;  // the key is not on the server (any more)
    }
    traerFotos(suyo);
    for (const auto& f : l->filas) {
      servidor_.tomar(k, f.id, f.texto, f.version);
      vistos.push_back({k, f.id.isNull() ? QByteArray("") : f.id, f.version});
    }
    retenidas_[k] = marca;
    if (enSuSitio(k)) {
      if (!enteras.isEmpty()) enteras += ',';
      enteras += "{\"clave\":" + cadena(k.toUtf8()) + ",\"base\":" + cadena(*base) + ",\"suyo\":" + cadena(suyo) + "}";
    } else {
      recargar = true;
      recargas[k] = {*base, suyo, l->registros};
    }
  }
  if (fusionar.isEmpty() && enteras.isEmpty() && !recargar) {
    // Nothing of it was there any more: nothing to wait for.
    for (auto it = retenidas_.begin(); it != retenidas_.end();)
      it = it->second == marca ? retenidas_.erase(it) : std::next(it);
    return;
  }
  entregados_[marca] = std::move(vistos);
  if (!recargas.empty()) {
    QMutexLocker cerrado(&cerrojo_);
    recargas_[marca] = std::move(recargas);
  }
  espera_.start();
  emit paraLaPagina("{\"marca\":" + QByteArray::number(marca) + ",\"fusionar\":[" + fusionar + "],\"claves\":[" +
                    enteras + "],\"recargar\":" + (recargar ? "true" : "false") + "}");
}

void Sincronia::recargarTodo() {
  if (!pagina_) return conectar();  // the page reads the store at its start anyway
  const qint64 marca = ++marca_;
  {
    QMutexLocker cerrado(&cerrojo_);
    recargasTodo_.insert(marca);
  }
  todoRetenido_ = true;
  espera_.start();
  emit paraLaPagina("{\"marca\":" + QByteArray::number(marca) + ",\"fusionar\":[],\"claves\":[],\"recargar\":true}");
}

bool Sincronia::escribirRecarga(qint64 marca) {
  std::map<QString, Recarga> recargas;
  bool todo = false;
  {
    QMutexLocker cerrado(&cerrojo_);
    todo = recargasTodo_.erase(marca) > 0;
  }
  if (todo) {
    // The page sent what it had: the shop's data replace this PC's, as a restore here would.
    auto bien = std::make_shared<bool>(false);
    const bool hecho = enSuHilo(this, [this, bien] {
      QString error;
      const auto textos = servidor_.cargar(&error);
      *bien = textos && copiarDelServidor(almacen_, servidor_, *textos, &error);
      todoRetenido_ = false;
      retenidas_.clear();
      entregados_.clear();
    });
    return hecho && *bien;
  }
  {
    QMutexLocker cerrado(&cerrojo_);
    const auto it = recargas_.find(marca);
    if (it == recargas_.end()) return false;
    recargas = std::move(it->second);
    recargas_.erase(it);
  }
  QJsonArray ops;
  for (const auto& [k, r] : recargas) {
    const QByteArray mio = almacen_.texto(k).value_or(QByteArray());
    QByteArray texto;
    if (mio == r.base || mio == r.suyo) {
      texto = r.suyo;
    } else if (r.base == r.suyo) {
      texto = mio;
    } else {
      const auto f = fusion::fusionar(r.base.toStdString(), mio.toStdString(), r.suyo.toStdString());
      // A text that is no JSON (the PIN): the one saved first, the other PC's.
      texto = f.ok && !f.texto.empty() ? QByteArray::fromStdString(f.texto) : r.suyo;
    }
    if (texto == mio) continue;
    ops.append(QJsonObject{{"key", k}, {"op", "set"}, {"text", QString::fromUtf8(texto)}});
  }
  const bool bien = ops.isEmpty() || almacen_.aplicar(ops, true).front();
  QMetaObject::invokeMethod(
      this, [this, marca] { tomado(marca); }, Qt::QueuedConnection);
  return bien;
}

void Sincronia::tomado(qint64 marca) {
  for (auto it = retenidas_.begin(); it != retenidas_.end();)
    it = it->second <= marca ? retenidas_.erase(it) : std::next(it);
  std::vector<Almacen::Visto> vistos;
  for (auto it = entregados_.begin(); it != entregados_.end() && it->first <= marca;) {
    vistos.insert(vistos.end(), it->second.begin(), it->second.end());
    it = entregados_.erase(it);
  }
  if (!vistos.empty()) almacen_.anotarVistos(vistos);
  empujar();
}

void Sincronia::paginaLista() {
  const bool otraVez = vista_;
  pagina_ = true;
  vista_ = true;
  // A page that read the store anew lost what it had not taken: all compared again.
  if (otraVez && conectado_) return conectar();
  if (!porEntregar_.empty()) entregar(std::exchange(porEntregar_, {}));
}

void Sincronia::paginaFuera() { pagina_ = false; }

bool copiarDelServidor(Almacen& almacen, AlmacenServidor& servidor, const std::map<QString, QByteArray>& textos,
                       QString* error) {
  const QDateTime ahora = QDateTime::currentDateTime();
  // This PC's data go into a backup first; a store it cannot read back whole takes nothing in.
  const auto datos = almacen.instantanea();
  const Respuesta copia = datos.empty() && !almacen.claves().empty()
                              ? Respuesta::falla("no se pudo leer el almacen")
                              : escribirRespaldo(almacen, datos, QDir(carpetaCopias()).filePath(nombreDeCopia(ahora)),
                                                 FormatoRespaldo::copia, QByteArray::number(ahora.toMSecsSinceEpoch()));
  if (!copia.ok) {
    if (error) *error = "No se pudo guardar una copia de los datos de este equipo antes de recibir los del taller.";
    return false;
  }
  QJsonArray ops;
  for (const auto& [k, t] : textos) {
    if (!k.startsWith(claves::kPrefijo)) continue;
    for (const QByteArray& h : fotos::referencias(t))
      if (!almacen.foto(h))
        if (const auto url = servidor.foto(h)) almacen.guardarFoto(*url);
    ops.append(QJsonObject{{"key", k}, {"op", "set"}, {"text", QString::fromUtf8(t)}});
  }
  for (const QString& k : almacen.claves())
    if (k.startsWith(claves::kPrefijo) && !textos.count(k)) ops.append(QJsonObject{{"key", k}, {"op", "del"}});
  const auto hechas = almacen.aplicar(ops, true, nullptr, true);
  if (hechas.empty() || !hechas.front()) {
    if (error) *error = "Este equipo no tiene espacio para los datos del taller; no se cambió nada.";
    return false;
  }
  std::vector<Almacen::Visto> vistos;
  for (const auto& e : servidor.versiones())
    vistos.push_back({e.clave, e.id.isNull() ? QByteArray("") : e.id, e.version});
  if (!almacen.olvidarVistos() || !almacen.anotarVistos(vistos)) {
    if (error) *error = "No se pudo guardar la unión con el servidor en este equipo.";
    return false;
  }
  return true;
}

// Numbers are the server's, one after another across the shop's PCs; while it cannot be
// reached, one of those set aside before (never given to another PC either).
// Away from the server the intake never waits for the exchange's thread (which may be
// trying to reach it for seconds): a number set aside is taken at once.
std::optional<qint64> Sincronia::numero(qint64 minimo) {
  if (!conectado_) return deLaReserva();
  auto r = std::make_shared<std::optional<qint64>>();
  const bool hecho = enSuHilo(
      this,
      [this, minimo, r] {
        if (conectado_) *r = servidor_.siguienteNumero(minimo);
        if (*r) reponerReserva(minimo);
      },
      kEsperaNumeroMs);
  if (hecho && *r) return *r;
  return deLaReserva();
}

std::optional<qint64> Sincronia::deLaReserva() {
  QMutexLocker cerrado(&cerrojoReserva_);
  std::vector<qint64> quedan = reserva();
  if (quedan.empty()) return std::nullopt;
  const qint64 n = quedan.front();
  quedan.erase(quedan.begin());
  QJsonArray a;
  for (const qint64 x : quedan) a.append(static_cast<double>(x));
  almacen_.ponerMeta(kReserva, QJsonDocument(a).toJson(QJsonDocument::Compact));
  return n;
}

std::vector<qint64> Sincronia::reserva() const {
  std::vector<qint64> r;
  for (const QJsonValue& v : QJsonDocument::fromJson(almacen_.meta(kReserva).value_or("[]")).array())
    r.push_back(static_cast<qint64>(v.toDouble()));
  return r;
}

namespace {
// The highest order number in this PC's store ("nro":"T-0042"), so that numbers set
// aside come after every order it holds.
qint64 numeroMayor(const QByteArray& ordenes) {
  qint64 mayor = 0;
  static const QByteArray kNro = "\"nro\":\"";
  for (qsizetype i = ordenes.indexOf(kNro); i >= 0; i = ordenes.indexOf(kNro, i + 1)) {
    qsizetype j = ordenes.indexOf('-', i + kNro.size());
    if (j < 0 || j > i + kNro.size() + 8) continue;
    qint64 n = 0;
    for (++j; j < ordenes.size() && ordenes[j] >= '0' && ordenes[j] <= '9' && n < 1000000000; ++j)
      n = n * 10 + (ordenes[j] - '0');
    mayor = std::max(mayor, n);
  }
  return mayor;
}
}  // namespace

void Sincronia::reponerReserva(qint64 minimo) {
  QMutexLocker cerrado(&cerrojoReserva_);
  if (!conectado_ || reserva().size() >= kReservaMinima) return;
  if (const auto o = almacen_.instantanea(); o.count(claves::kOrdenes))
    minimo = std::max(minimo, numeroMayor(o.at(claves::kOrdenes)));
  const auto nuevos = servidor_.reservarNumeros(kReservaNueva, minimo);
  if (!nuevos) return;
  QJsonArray a;
  for (const qint64 n : reserva()) a.append(static_cast<double>(n));
  for (const qint64 n : *nuevos) a.append(static_cast<double>(n));
  almacen_.ponerMeta(kReserva, QJsonDocument(a).toJson(QJsonDocument::Compact));
}

}  // namespace vora::host::servidor
