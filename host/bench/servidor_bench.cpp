// The shop's server measured (run by hand; it starts a PostgreSQL of its own):
//   build/native/host/bench/vora_servidor_bench
// For 10,000 and 100,000 orders: the first upload, a second PC's read of everything,
// a note's change to the server's disk (the commit), a change at one PC to the other
// PC's notice (median and 95th percentile over 100 changes), and five PCs writing
// at once (changes a second, and none lost).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtConcurrent>
#include <algorithm>
#include <cstdio>

#include "bench/generador.h"
#include "postgres_de_prueba.h"
#include "servidor/almacen_servidor.h"
#include "servidor/escucha.h"
#include "servidor/registros.h"
#include "almacen.h"

using namespace vora::host;
using servidor::AlmacenServidor;

namespace {

using Cambios = std::map<QString, std::optional<QByteArray>>;

// The list with record `i`'s notes set to `notas`.
QByteArray conNotas(std::vector<servidor::Registro>& rs, size_t i, const QByteArray& notas) {
  QByteArray& t = rs[i].texto;
  const qsizetype a = t.indexOf("\"notas\":\"") + 9;
  t.replace(a, t.indexOf("\",\"fotos\"", a) - a, notas);
  return servidor::unir(rs);
}

// The same, with the stretch of the old text it replaced (as the page says it).
std::pair<QByteArray, AlmacenServidor::Cambio> cambioDeNotas(std::vector<servidor::Registro>& rs, size_t i,
                                                             const QByteArray& notas) {
  qsizetype inicio = 1, largo = 1;
  for (size_t j = 0; j < rs.size(); ++j) {
    if (j < i) inicio += rs[j].texto.size() + 1;
    largo += rs[j].texto.size() + (j ? 1 : 0);
  }
  largo += 1;
  const QByteArray& t = rs[i].texto;
  const qsizetype a = t.indexOf("\"notas\":\"") + 9, b = t.indexOf("\",\"fotos\"", a);
  return {conNotas(rs, i, notas), AlmacenServidor::Cambio{inicio + a, inicio + b, largo}};
}

double percentil(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // "--sembrar DIR N": a PC's store with a shop of N orders (40 active, PIN 2468), for the
  // benchmark of two whole programs (dos_equipos_bench.mjs).
  if (argc == 4 && QString(argv[1]) == "--sembrar") {
    Almacen a;
    if (!a.abrir(QString::fromLocal8Bit(argv[2]) + "/com.vora.taller/almacen.sqlite3", 1LL << 40, nullptr)) return 1;
    a.migrar({});
    const std::string ordenes = vora::bench::ordenesDeUnTaller(QString(argv[3]).toInt(), 40);
    const auto r =
        a.aplicar({QJsonObject{{"key", "taller_cfg"}, {"op", "set"}, {"text", R"({"rubro":"tecnico"})"}},
                   QJsonObject{{"key", "taller_ordenes"}, {"op", "set"}, {"text", QString::fromStdString(ordenes)}},
                   QJsonObject{{"key", "taller_pin"}, {"op", "set"}, {"text", "2468"}}});
    return std::all_of(r.begin(), r.end(), [](bool b) { return b; }) ? 0 : 1;
  }
  prueba::PostgresDePrueba pg;
  QString error;
  if (!pg.iniciar(&error)) {
    std::fprintf(stderr, "no se pudo iniciar PostgreSQL: %s\n", qPrintable(error));
    return 1;
  }
  QTemporaryDir pcs;
  int n = 0;
  for (int cuantas : {10000, 100000}) {
    ++n;
    const QString nombre = QString("bench%1").arg(n);
    if (!pg.crearBase(nombre, nombre, "clave-" + nombre)) return 1;
    const auto d = pg.datos(nombre, nombre, "clave-" + nombre);
    AlmacenServidor a, b;
    if (!a.abrir(d, pcs.path() + "/a", &error) || !b.abrir(d, pcs.path() + "/b", &error)) return 1;
    const QByteArray ordenes = QByteArray::fromStdString(vora::bench::ordenesGeneradas(cuantas, false));
    auto rs = *servidor::enRegistros(ordenes);
    std::printf("— %d órdenes (%.1f MB)\n", cuantas, static_cast<double>(ordenes.size()) / 1e6);
    QElapsedTimer t;
    t.start();
    if (!a.aplicar({{"taller_ordenes", ordenes}}).ok) return 1;
    std::printf("primera subida: %lld ms\n", static_cast<long long>(t.elapsed()));
    t.start();
    if (!b.cargar(nullptr)) return 1;
    std::printf("otro equipo lee todo: %lld ms\n", static_cast<long long>(t.elapsed()));

    // A note typed at A: the batch's commit, on the server's disk; the list read whole,
    // and read where the page says it changed.
    for (bool conTramo : {false, true}) {
      std::vector<double> disco;
      for (int i = 0; i < 30; ++i) {
        auto [texto, tramo] = cambioDeNotas(rs, 5, "nota " + QByteArray::number(i) + (conTramo ? "t" : ""));
        const Cambios c{{"taller_ordenes", texto}};
        std::map<QString, AlmacenServidor::Cambio> tramos;
        if (conTramo) tramos["taller_ordenes"] = tramo;
        t.start();
        if (!a.aplicar(c, {}, tramos).ok) return 1;
        disco.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
      }
      std::printf("de la tecla al disco del servidor (%s): mediana %.1f ms, peor %.1f ms (30 cambios)\n",
                  conTramo ? "leída donde cambió" : "lista leída entera", percentil(disco, 0.5), percentil(disco, 1.0));
    }

    // A change at A, heard at B.
    servidor::Escucha eb(d, pcs.path() + "/eb", b.equipo());
    if (!eb.empezar(&error)) return 1;
    std::vector<double> aviso;
    for (int i = 0; i < 100; ++i) {
      auto [texto, tramo] = cambioDeNotas(rs, 7, "aviso " + QByteArray::number(i));
      const Cambios c{{"taller_ordenes", texto}};
      QEventLoop bucle;
      QElapsedTimer desde;
      double ms = -1;
      auto con = QObject::connect(&eb, &servidor::Escucha::cambiaron, &bucle, [&] {
        ms = static_cast<double>(desde.nsecsElapsed()) / 1e6;
        bucle.quit();
      });
      QTimer::singleShot(10000, &bucle, &QEventLoop::quit);
      desde.start();
      if (!a.aplicar(c, {}, {{"taller_ordenes", tramo}}).ok) return 1;
      if (ms < 0) bucle.exec();
      QObject::disconnect(con);
      if (ms < 0) return 1;
      aviso.push_back(ms);
    }
    std::printf("de un cambio en A al aviso en B: mediana %.1f ms, p95 %.1f ms (100 cambios)\n", percentil(aviso, 0.5),
                percentil(aviso, 0.95));

    // Five PCs typing at once, each in its own orders, for five seconds.
    constexpr int kEquipos = 5;
    std::vector<std::unique_ptr<AlmacenServidor>> equipos;
    for (int e = 0; e < kEquipos; ++e) {
      equipos.push_back(std::make_unique<AlmacenServidor>());
      if (!equipos.back()->abrir(d, pcs.path() + QString("/e%1").arg(e), &error) || !equipos.back()->cargar(nullptr))
        return 1;
    }
    std::vector<QFuture<std::pair<int, QByteArray>>> hilos;
    for (int e = 0; e < kEquipos; ++e)
      hilos.push_back(QtConcurrent::run([&, e] {
        // Each PC's own copy of the list, its notes overwritten in place (the same
        // length each time): what is measured is the server, not the making of texts.
        auto propios = rs;
        auto [texto, tramo] = cambioDeNotas(propios, 100 + static_cast<size_t>(e), QByteArray(24, ' '));
        QElapsedTimer reloj;
        reloj.start();
        int hechos = 0;
        QByteArray ultima;
        while (reloj.elapsed() < 5000) {
          ultima = QByteArray("equipo ") + QByteArray::number(e) + " cambio " +
                   QByteArray::number(hechos).rightJustified(9, '0');
          texto.replace(tramo.desde, 24, ultima.leftJustified(24, ' '));
          if (!equipos[static_cast<size_t>(e)]
                   ->aplicar({{"taller_ordenes", texto}}, {}, {{"taller_ordenes", tramo}})
                   .ok)
            break;
          tramo = {tramo.desde, tramo.desde + 24, texto.size()};  // from now on, 24 bytes over 24
          ++hechos;
        }
        return std::make_pair(hechos, ultima);
      }));
    int total = 0, perdidos = 0;
    AlmacenServidor testigo;
    std::vector<std::pair<int, QByteArray>> fin;
    for (auto& h : hilos) fin.push_back(h.result());
    if (!testigo.abrir(d, pcs.path() + "/t", &error)) return 1;
    const auto leidas = testigo.cargar(nullptr);
    for (const auto& [hechos, ultima] : fin) {
      total += hechos;
      if (!leidas->at("taller_ordenes").contains(ultima)) ++perdidos;
    }
    std::printf("cinco equipos a la vez: %.0f cambios por segundo en total; últimos cambios perdidos: %d de %d\n",
                total / 5.0, perdidos, kEquipos);
  }
  return 0;
}
