// The real window over 10,000 generated orders (400 with a photo): the time from
// the program's start to its first screen (a cold start, then a warm one), the
// page's main-thread time per keystroke in an order's notes, and the time from a
// keystroke until the store on disk holds it. Each start is its own process.
// `vora_host_bench escala`: the same start and keystroke, the order list, a search
// and the memory of every process of the program, over an empty store and over
// 10,000, 30,000 and 100,000 orders (a busy shop after ten years); the first start
// over a store no page has written yet, and one after a run that changed something.
// `vora_host_bench taller`: the same over 10,000 and 100,000 orders of which only the
// 40 newest are still open (and overdue), as a shop's store is after years.

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>

#include "almacen.h"
#include "copias.h"
#include "esquema.h"
#include "bench/generador.h"
#include "identidad.h"
#include "ventana.h"
#include "escenarios.h"
#include "medida.h"

using namespace vora::host;
using namespace vora::host::banco;

namespace {

int fase(int argc, char* argv[], bool teclear) {
  registrarEsquema();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(kIdentificador);
  Ventana ventana(kPerfilWeb);
  ventana.show();
  auto* v = ventana.vista();
  const qint64 ventanaLista = desdeElInicio.elapsed();
  js(v, "performance.getEntriesByName('vora-pantalla').length ? 'si' : ''");
  const qint64 respondida = desdeElInicio.elapsed();
  // The page's clock starts with its navigation: the first screen in the process's
  // time is where that falls plus the page's own mark. This bench's polling may be
  // answered much later, when the page is busy right after drawing (the idle work
  // after the start, seconds with 100,000 orders).
  const double inicioEpoch = static_cast<double>(QDateTime::currentMSecsSinceEpoch() - desdeElInicio.elapsed());
  const double origen = js(v, "String(performance.timeOrigin)").toDouble() - inicioEpoch;
  const double pantalla = js(v, "String(performance.getEntriesByName('vora-pantalla')[0].startTime)").toDouble();
  std::printf(
      "primera pantalla: %.0f ms (ventana creada a los %lld ms, página desde los %.0f ms, sondeo respondido a "
      "los %lld ms; en la página: %s)\n",
      origen + pantalla, static_cast<long long>(ventanaLista), origen, static_cast<long long>(respondida),
      qPrintable(js(v,
                    "performance.getEntriesByType('mark').map((m) => m.name.replace('vora-', '') + ' ' + "
                    "m.startTime.toFixed(0)).join(', ') + "
                    "(performance.getEntriesByName('vora-volcado-pedido').length ? ' (precarga)' : '')")));
  if (qEnvironmentVariableIsSet("VORA_BENCH_RED"))
    // Where the page's first milliseconds go: the navigation and each file it fetched.
    std::printf("red: %s\n", qPrintable(js(v, R"JS((() => {
      const n = performance.getEntriesByType('navigation')[0];
      const f = (x) => x.toFixed(0);
      const partes = ['navegación: inicio ' + f(n.fetchStart) + ', respuesta ' + f(n.responseStart) + '-' +
        f(n.responseEnd) + ', dom ' + f(n.domInteractive) + ', contenido ' + f(n.domContentLoadedEventEnd)];
      for (const r of performance.getEntriesByType('resource'))
        partes.push(r.name.replace(/^.*\//, '') + ' ' + f(r.startTime) + '-' + f(r.responseEnd));
      return partes.join('; ');
    })())JS")));
  if (const QString captura = qEnvironmentVariable("VORA_CAPTURA"); !captura.isEmpty()) {
    // What the window shows, for a person to look at: the home screen, the order
    // list and a detail.
    js(v, "performance.getEntriesByName('vora-pantalla-viva').length ? 'si' : ''", 30000);
    QTest::qWait(1200);
    ventana.grab().save(captura + "-inicio.png");
    js(v, "document.querySelector('[data-nav=\"ordenes\"]').click(), 'si'");
    QTest::qWait(1200);
    ventana.grab().save(captura + "-lista.png");
    js(v, "document.querySelector('.fila-orden').click(), 'si'");
    QTest::qWait(1200);
    ventana.grab().save(captura + "-detalle.png");
  }
  if (qEnvironmentVariableIsSet("VORA_CARPETA_ELEGIDA")) {
    claveYCarpeta(v);
    return 0;
  }
  if (qEnvironmentVariableIsSet("VORA_ARCHIVOS_GRANDES")) {
    archivosGrandes(v);
    return 0;
  }
  if (!teclear) {
    // With the order list open, as the owner leaves it.
    js(v,
       "document.querySelector('[data-nav=\"ordenes\"]')?.click(), "
       "document.querySelector('.ordenes-buscar') ? 'si' : ''");
    QTest::qWait(1500);
    imprimirMemoria();
    // Settled: the backup every start writes (4 s after its reads) has come and
    // gone, and the engine has collected what it left (its idle collection comes
    // some 15 s after the start).
    QTest::qWait(25000);
    std::printf("en reposo, 25 s después: ");
    imprimirMemoria();
    return 0;
  }
  // Typing as the owner does, once the window has done its idle preparation (its
  // cost, paid once after the start, is printed apart).
  js(v, "performance.getEntriesByName('vora-preparado').length ? 'si' : ''", 15000);
  std::printf("preparación en reposo, terminada a los %s ms de la página\n",
              qPrintable(js(v, "String(performance.getEntriesByName('vora-preparado')[0]?.startTime.toFixed(0))")));
  listaYBusqueda(v);

  // Each batch the page sends, timed as it reaches the disk, with the keystroke
  // the stored notes then show.
  std::vector<std::pair<qint64, int>> guardados;
  // The bench's own copy of the stored orders, kept as each batch changes them: the
  // store itself holds them only on its disk.
  QByteArray ordenes = ventana.almacen().texto("taller_ordenes").value_or(QByteArray());
  ventana.puente()->registrar("store_apply", [&](const QJsonObject& a) {
    QJsonArray r;
    // With the first screen the page keeps with each batch, as the program's own command does.
    const QByteArray portada = a.value("portada").toString().toUtf8();
    for (bool hecha :
         ventana.almacen().aplicar(a.value("ops").toArray(), false, portada.isEmpty() ? nullptr : &portada))
      r.append(hecha);
    for (qsizetype i = 0; i < r.size(); ++i) {
      const QJsonObject op = a.value("ops")[i].toObject();
      if (!r[i].toBool() || op.value("key").toString() != "taller_ordenes") continue;
      const QByteArray t = op.value("text").toString().toUtf8();
      if (op.value("op").toString() == "set")
        ordenes = t;
      else if (op.value("op").toString() == "cambiar")
        ordenes.replace(op.value("desde").toInteger(), op.value("hasta").toInteger() - op.value("desde").toInteger(),
                        t);
    }
    const qsizetype p = ordenes.indexOf("\"notas\":\"tecla ");
    const int tecla = p < 0 ? 0 : ordenes.mid(p + 15, 4).split('.')[0].toInt();
    guardados.emplace_back(QDateTime::currentMSecsSinceEpoch(), tecla);
    return Respuesta::exito(r);
  });
  js(v, R"JS((() => {
    const notas = [...document.querySelectorAll('.tab')].find((t) => t.textContent === 'Notas');
    if (document.querySelector('textarea.notas')) return 'si';
    if (notas) notas.click();
    else if (document.querySelector('.fila-orden')) document.querySelector('.fila-orden').click();
    else document.querySelector('[data-nav="ordenes"]')?.click();
    return '';
  })())JS");
  const QString medidas = js(v, R"JS((() => {
    if (!window.__teclas) {
      window.__teclas = [];
      const ta = document.querySelector('textarea.notas');
      const tarea = () => new Promise((r) => { const c = new MessageChannel(); c.port1.onmessage = r; c.port2.postMessage(0); });
      (async () => {
        for (let i = 1; i <= 30; i++) {
          await new Promise((r) => setTimeout(r, i % 10 ? 60 : 1500));
          const a = performance.now();
          ta.value = 'tecla ' + i + '.';
          ta.dispatchEvent(new Event('input', { bubbles: true }));
          await tarea();
          window.__teclas.push([i, Date.now(), performance.now() - a]);
        }
        window.__fin = true;
      })();
    }
    return window.__fin ? JSON.stringify(window.__teclas) : '';
  })())JS",
                             120000);
  QTest::qWait(1500);      // the last batches reach the disk
  ordenes = QByteArray();  // not counted in the program's memory below
  std::vector<double> tecla, durable;
  for (const QJsonValue& t : QJsonDocument::fromJson(medidas.toUtf8()).array()) {
    tecla.push_back(t[2].toDouble());
    for (const auto& [cuando, guardada] : guardados)
      if (guardada >= t[0].toInt()) {
        durable.push_back(static_cast<double>(cuando) - t[1].toDouble());
        break;
      }
  }
  std::printf("tecla en las notas (hilo de la página): mediana %.1f ms, peor %.1f ms (%zu teclas)\n", mediana(tecla),
              *std::max_element(tecla.begin(), tecla.end()), tecla.size());
  std::printf("de la tecla al disco: mediana %.0f ms, peor %.0f ms (%zu de %zu teclas halladas en el disco)\n",
              mediana(durable), durable.empty() ? 0 : *std::max_element(durable.begin(), durable.end()), durable.size(),
              tecla.size());
  std::printf("lotes enviados: %zu\n", guardados.size());
  imprimirMemoria();
  // An automatic backup of this store, as hiding the window asks for one: how long
  // the page's thread is held at a time meanwhile (its long tasks), and when the
  // file is on the disk.
  const QDir copias(carpetaCopias());
  const QStringList antes = copias.entryList({"*.json"}, QDir::Files);
  js(v, R"JS((() => {
    window.__largas = [];
    new PerformanceObserver((l) => { for (const e of l.getEntries()) window.__largas.push(e.duration); })
      .observe({ entryTypes: ['longtask'] });
    window.dispatchEvent(new Event('vora-oculta'));
    return 'si';
  })())JS");
  QElapsedTimer respaldo;
  respaldo.start();
  while (respaldo.elapsed() < 60000 && copias.entryList({"*.json"}, QDir::Files).size() <= antes.size())
    QTest::qWait(20);
  const qint64 escrito = respaldo.elapsed();
  QTest::qWait(500);
  std::printf(
      "copia automática: en el disco a los %lld ms del aviso (4000 ms de espera incluidos); tarea más larga "
      "de la página mientras tanto: %s ms\n",
      static_cast<long long>(escrito), qPrintable(js(v, "String(Math.max(0, ...window.__largas).toFixed(0))")));
  return 0;
}

}  // namespace

// The store alone, without the window: a keystroke's batch (a few bytes changed in
// the middle of the orders) applied to a store of `n` orders, as the host applies
// it, with its full sync. `vora_host_bench almacen`.
int almacenSolo(int n) {
  QTemporaryDir datos;
  Almacen a;
  QString error;
  if (!a.abrir(datos.path() + "/almacen.sqlite3", 1LL << 40, &error)) return 1;
  const QString ordenes = QString::fromStdString(vora::bench::ordenesGeneradas(n, false));
  a.aplicar({QJsonObject{{"key", "taller_ordenes"}, {"op", "set"}, {"text", ordenes}}});
  qsizetype largo = 0, donde = 0;
  {
    const QByteArray t = *a.texto("taller_ordenes");
    largo = t.size();
    donde = t.indexOf("\"notas\":\"", t.size() / 2) + 9;
  }
  a.soltarTextos();  // as the program does once the page holds its dump
  std::vector<double> ms;
  for (int i = 0; i < 30; ++i, ++largo) {
    QElapsedTimer reloj;
    reloj.start();
    a.aplicar({QJsonObject{{"key", "taller_ordenes"},
                           {"op", "cambiar"},
                           {"largo", largo},
                           {"desde", donde},
                           {"hasta", donde},
                           {"text", QString::number(i % 10)}}});
    ms.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e6);
  }
  std::printf("almacén de %d órdenes (%.1f MB): una tecla al disco, mediana %.1f ms, peor %.1f ms\n", n,
              static_cast<double>(a.ocupado()) / 1e6, mediana(ms), *std::max_element(ms.begin(), ms.end()));
  // What a backup of that moment costs the thread that asks for it: the texts read
  // back from the disk.
  QElapsedTimer reloj;
  reloj.start();
  const auto instantanea = a.instantanea();
  std::printf("la instantánea de una copia: %.1f ms (%zu claves)\n", static_cast<double>(reloj.nsecsElapsed()) / 1e6,
              instantanea.size());
  return 0;
}

int main(int argc, char* argv[]) {
  desdeElInicio.start();
  if (argc == 2 && QString(argv[1]) == "almacen") {
    QCoreApplication app(argc, argv);
    bool con = false;
    const int n = qEnvironmentVariableIntValue("VORA_BENCH_ORDENES", &con);
    return almacenSolo(con ? n : 100000);
  }
  if (argc == 3 && QString(argv[1]) == "--fase") return fase(argc, argv, QString(argv[2]) == "teclear");
  QCoreApplication app(argc, argv);
  const bool escala = argc == 2 && QString(argv[1]) == "escala";
  // `fotos`: a shop that photographs every intake (a 20,000-character photo of its
  // own on each order) beside the same counts without photos.
  const bool conFotos = argc == 2 && QString(argv[1]) == "fotos";
  // `taller`: a shop after years, every order delivered but the 40 newest (all of
  // them overdue), beside the worst case above (about half of them overdue).
  const bool taller = argc == 2 && QString(argv[1]) == "taller";
  // VORA_BENCH_ORDENES=n runs the phases over n orders instead of 10,000 (with `escala`,
  // its phases over that size alone).
  bool conCuantas = false;
  const int cuantas = qEnvironmentVariableIntValue("VORA_BENCH_ORDENES", &conCuantas);
  std::vector<std::pair<int, bool>> tamanos;  // orders, every one photographed
  if (escala && conCuantas)
    tamanos = {{cuantas, false}};  // one size of the same phases
  else if (escala)
    tamanos = {{0, false}, {10000, false}, {30000, false}, {100000, false}};
  else if (conFotos)
    tamanos = {{3000, false}, {3000, true}, {10000, false}, {10000, true}};
  else if (taller)
    tamanos = {{10000, false}, {100000, false}};
  else
    tamanos = {{conCuantas ? cuantas : 10000, false}};
  for (const auto& [n, todasConFoto] : tamanos) {
    QTemporaryDir datos;
    auto entorno = QProcessEnvironment::systemEnvironment();
    for (const char* x : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
      entorno.insert(x, datos.path() + "/" + x);
    entorno.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    {
      // One order in 25 with a photo, among the newest (400 of 10,000).
      const int conFoto = n / 25;
      std::string ordenes = "[]";
      if (todasConFoto) {
        ordenes = vora::bench::ordenesConFotosPropias(n, 20000);
      } else if (taller) {
        ordenes = vora::bench::ordenesDeUnTaller(n, 40);
      } else if (n > 0) {
        std::string con = vora::bench::ordenesGeneradas(conFoto, true),
                    sin = vora::bench::ordenesGeneradas(n - conFoto, false);
        con.pop_back();
        sin[0] = ',';
        ordenes = con + sin;
      }
      Almacen a;
      QString error;
      if (!a.abrir(datos.path() + "/XDG_DATA_HOME/com.vora.taller/almacen.sqlite3", 1LL << 40, &error)) return 1;
      a.migrar({});
      a.aplicar({QJsonObject{{"key", "taller_cfg"}, {"op", "set"}, {"text", R"({"rubro":"tecnico"})"}},
                 QJsonObject{{"key", "taller_ordenes"}, {"op", "set"}, {"text", QString::fromStdString(ordenes)}},
                 QJsonObject{{"key", "taller_pin"}, {"op", "set"}, {"text", "2468"}}});
      std::printf("almacén: %.1f MB (%d órdenes%s)\n", static_cast<double>(a.ocupado()) / 1e6, n,
                  todasConFoto ? ", cada una con su foto" : "");
    }
    QDir().mkpath(datos.path() + "/carpeta");
    QStringList fases{"arrancar", "arrancar", "teclear", "carpeta"};
    // The last start follows a run that changed something, as every start of a shop's
    // day does: it draws the first screen kept with the last batch.
    if (escala || conFotos || taller)
      fases = n ? QStringList{"arrancar", "teclear", "arrancar"} : QStringList{"arrancar"};
    if (argc == 2 && !escala && !conFotos && !taller) fases = QStringList{argv[1]};  // one of them alone
    for (const QString& f : fases) {
      if (f == "carpeta") entorno.insert("VORA_CARPETA_ELEGIDA", datos.path() + "/carpeta");
      if (f == "archivos") entorno.insert("VORA_ARCHIVOS_GRANDES", "1");
      QProcess p;
      p.setProcessEnvironment(entorno);
      p.setProcessChannelMode(QProcess::ForwardedOutputChannel);
      std::printf("— %s\n", qPrintable(f));
      std::fflush(stdout);
      p.start(QCoreApplication::applicationFilePath(), {"--fase", f});
      p.waitForFinished(600000);
    }
  }
  return 0;
}
