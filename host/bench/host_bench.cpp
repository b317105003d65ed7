// The real window over 10,000 generated orders (400 with a photo): the time from
// the program's start to its first screen (a cold start, then a warm one), the
// page's main-thread time per keystroke in an order's notes, and the time from a
// keystroke until the store on disk holds it. Each start is its own process.
// `vora_host_bench escala`: the same start and keystroke, the order list, a search
// and the memory of every process of the program, over an empty store and over
// 10,000, 30,000 and 100,000 orders (a busy shop after ten years).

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

using namespace vora::host;

namespace {

QElapsedTimer desdeElInicio;

QString js(QWebEngineView* v, const QString& script, int esperaMs = 60000) {
  QElapsedTimer reloj;
  reloj.start();
  while (reloj.elapsed() < esperaMs) {
    QString r;
    bool listo = false;
    v->page()->runJavaScript(script, [&](const QVariant& x) {
      r = x.toString();
      listo = true;
    });
    while (!listo) QTest::qWait(2);
    if (!r.isEmpty()) return r;
    QTest::qWait(5);
  }
  return {};
}

// The memory the program holds: this process and every one it started, each counted
// for its own share of what they map together (PSS), in MB; all together and by
// kind: the host itself (with the engine's browser side), the page's renderer, and
// the engine's others (its zygotes).
struct Memoria {
  double total = 0, anfitrion = 0, pagina = 0, otros = 0;
};

Memoria memoriaPorProceso() {
  const QString propio = QString::number(QCoreApplication::applicationPid());
  // The engine's processes all carry the zygote's command line; the page's renderer
  // is the one a zygote forked.
  QList<std::pair<QString, bool>> pendientes{{propio, false}};
  Memoria m;
  while (!pendientes.isEmpty()) {
    const auto [pid, deUnZygote] = pendientes.takeLast();
    QFile resumen("/proc/" + pid + "/smaps_rollup");
    double mb = 0;
    if (resumen.open(QIODevice::ReadOnly))
      for (const QByteArray& l : resumen.readAll().split('\n'))
        if (l.startsWith("Pss:")) mb += static_cast<double>(l.mid(4).trimmed().split(' ')[0].toLongLong()) / 1024;
    QFile orden("/proc/" + pid + "/cmdline");
    const bool zygote = orden.open(QIODevice::ReadOnly) && orden.readAll().contains("--type=zygote");
    m.total += mb;
    (pid == propio ? m.anfitrion : deUnZygote ? m.pagina : m.otros) += mb;
    for (const QString& hilo : QDir("/proc/" + pid + "/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      QFile hijos("/proc/" + pid + "/task/" + hilo + "/children");
      if (hijos.open(QIODevice::ReadOnly))
        for (const QByteArray& h : hijos.readAll().split(' '))
          if (!h.trimmed().isEmpty()) pendientes.append({QString::fromLatin1(h.trimmed()), zygote});
    }
  }
  return m;
}

void imprimirMemoria() {
  const Memoria m = memoriaPorProceso();
  std::printf("memoria del programa (todos sus procesos, PSS): %.0f MB (anfitrión %.0f, página %.0f, otros %.0f)\n",
              m.total, m.anfitrion, m.pagina, m.otros);
}

double mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The owner's PIN checked against its digest, and the encrypted copy of the whole
// store written to a folder: times in the host's engine, and how long the page's
// thread was busy meanwhile (its long tasks).
void claveYCarpeta(QWebEngineView* v) {
  const QString r = js(v, R"JS((() => {
    if (window.__res) return window.__fin ? JSON.stringify(window.__res) : '';
    window.__res = {};
    const dormir = (ms) => new Promise((r) => setTimeout(r, ms));
    const hasta = async (f) => { while (!f()) await dormir(5); };
    const boton = (t) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === t);
    const poner = async (l, val) => {
      const e = document.querySelector('input[aria-label="' + l + '"]');
      e.value = val;
      e.dispatchEvent(new Event('input', { bubbles: true }));
      await dormir(50);
    };
    // The page's thread, watched by a 10 ms timer: the longest gap between its
    // ticks is the longest the window could not answer.
    let peor = 0, ultimo = performance.now();
    setInterval(() => { const t = performance.now(); peor = Math.max(peor, t - ultimo); ultimo = t; }, 10);
    const abierta = () => document.querySelector('[data-screen="admin"]:not(.bloqueo)');
    (async () => {
      document.querySelector('[data-nav="admin"]').click();
      await hasta(() => document.querySelector('input[aria-label="PIN"]'));
      await poner('PIN', '2468');
      boton('Entrar').click();  // the plain PIN of the seed: stored again as a digest
      await hasta(abierta);
      await dormir(3000);
      window.__res.pin = [];
      for (let i = 0; i < 3; i++) {
        boton('Bloquear').click();
        await hasta(() => document.querySelector('input[aria-label="PIN"]'));
        await poner('PIN', '2468');
        const a = performance.now();
        boton('Entrar').click();
        await hasta(abierta);
        window.__res.pin.push(Math.round(performance.now() - a));
      }
      // "Copiar ahora" makes the backup text itself; an automatic backup hands the
      // folder the text it just wrote ("Respaldar ahora" runs that path).
      // Every text the state lines take, in order, as the page writes them.
      let textos = [];
      new MutationObserver(() => document.querySelectorAll('.copias-estado').forEach((e) => textos.push(e.textContent)))
        .observe(document.body, { subtree: true, childList: true, characterData: true });
      const medir = async (pulsar, despues = 0) => {
        const r = [];
        for (let i = 0; i < 3; i++) {
          await dormir(500);
          peor = 0;
          textos = [];
          const a = performance.now();
          boton(pulsar).click();
          await hasta(() => textos.includes('Copia guardada ✓'));
          const t = performance.now() - a;
          await dormir(despues);  // what follows on its own (the folder copy) is watched too
          r.push([Math.round(t), Math.round(peor)]);
        }
        return r;
      };
      window.__res.respaldarSinCarpeta = await medir('Respaldar ahora', 1500);
      await hasta(() => boton('Elegir carpeta'));  // the card asks the host first
      boton('Elegir carpeta').click();
      await hasta(() => document.querySelector('input[aria-label="Repite la contraseña"]'));
      await poner('Contraseña de las copias', 'frase de prueba');
      await poner('Repite la contraseña', 'frase de prueba');
      boton('Activar copia cifrada').click();
      await hasta(() => boton('Copiar ahora'));
      await dormir(3000);
      window.__res.copiarAhora = await medir('Copiar ahora');
      window.__res.respaldarConCarpeta = await medir('Respaldar ahora', 1500);
      window.__fin = true;
    })();
    return '';
  })())JS",
                       180000);
  std::printf("clave y carpeta: %s\n", qPrintable(r));
  if (r.isEmpty())
    std::printf(
        "(sin terminar: %s · %s)\n", qPrintable(js(v, "JSON.stringify(window.__res)", 1000)),
        qPrintable(js(v, "document.querySelector('.carpeta')?.innerText.slice(0, 400) ?? 'sin tarjeta'", 1000)));
}

// A 50 MB backup written and read back over the bridge, as an import or a restore
// does: how long each takes, and the longest stretch the window's thread could not
// draw meanwhile.
void archivosGrandes(QWebEngineView* v) {
  qint64 peor = 0, ultimo = desdeElInicio.elapsed();
  QTimer latido;
  QObject::connect(&latido, &QTimer::timeout, [&] {
    const qint64 ahora = desdeElInicio.elapsed();
    peor = std::max(peor, ahora - ultimo);
    ultimo = ahora;
  });
  latido.start(10);
  const QString r = js(v, R"JS((() => {
    if (window.__res) return window.__fin ? JSON.stringify(window.__res) : '';
    window.__res = {};
    new QWebChannel(qt.webChannelTransport, async (c) => {
      // The page's own way: arguments in pieces, the answer by id, in pieces.
      const b = c.objects.bridge, esperan = {};
      b.respuesta.connect((id, trozo, ultimo) => {
        (esperan[id].piezas ??= []).push(trozo);
        if (ultimo) esperan[id].ok(esperan[id].piezas.join(''));
      });
      let n = 0;
      const llamar = (orden, args) => new Promise((ok) => {
        const id = 'b' + ++n, a = JSON.stringify(args), P = 1 << 20;
        esperan[id] = { ok };
        let desde = 0;
        while (a.length - desde > P) {
          let hasta = desde + P;
          if (a.charCodeAt(hasta - 1) >= 0xd800 && a.charCodeAt(hasta - 1) <= 0xdbff) hasta--;
          b.parte(id, a.slice(desde, hasta));
          desde = hasta;
        }
        b.pedir(id, orden, a.slice(desde));
      });
      const grande = JSON.stringify({ data: { taller_notas: 'Ñandú 🔧 '.repeat(5000000) } });
      let a = performance.now();
      await llamar('backup_write', { name: 'vora-taller-20261215-120000.json', contents: grande });
      window.__res.escribir = Math.round(performance.now() - a);
      a = performance.now();
      const leido = await llamar('backup_read', { name: 'vora-taller-20261215-120000.json' });
      window.__res.leer = Math.round(performance.now() - a);
      const r = JSON.parse(leido);
      window.__res.mb = Math.round(new TextEncoder().encode(r.ok).length / 1e6);
      window.__res.igual = r.ok === grande;
      // The import of that file: every key in one batch the store keeps whole.
      a = performance.now();
      const lote = JSON.stringify({ ops: [{ key: 'taller_notas', op: 'set', text: grande }], entero: true });
      window.__res.importar = [Math.round(performance.now() - a)];
      a = performance.now();
      const hechas = await new Promise((ok) => llamar('store_apply', JSON.parse(lote)).then(ok));
      window.__res.importar.push(Math.round(performance.now() - a), JSON.parse(hechas).ok[0]);
      window.__fin = true;
    });
    return '';
  })())JS",
                       180000);
  latido.stop();
  std::printf("respaldo de 50 MB por el puente: %s; la ventana sin dibujar como mucho %lld ms\n", qPrintable(r),
              static_cast<long long>(peor));
}

// The order list: "Todas" chosen, then a search typed a key at a time (the page's
// thread until the next task, as for the notes), then back to "Activas".
void listaYBusqueda(QWebEngineView* v) {
  js(v,
     "document.querySelector('[data-nav=\"ordenes\"]')?.click(), "
     "document.querySelector('.ordenes-buscar') ? 'si' : ''");
  const QString r = js(v, R"JS((() => {
    if (!window.__lista) {
      window.__lista = 'midiendo';
      const tarea = () => new Promise((r) => { const c = new MessageChannel(); c.port1.onmessage = r; c.port2.postMessage(0); });
      const chip = (nombre) => [...document.querySelectorAll('.chip')].find((c) => c.textContent.startsWith(nombre));
      (async () => {
        const m = {};
        let a = performance.now();
        chip('Todas').click();
        await tarea();
        m.todas = performance.now() - a;
        const buscar = document.querySelector('.ordenes-buscar');
        const t = [];
        for (const letra of 'galaxy a4') {
          await new Promise((r) => setTimeout(r, 60));
          a = performance.now();
          buscar.value += letra;
          buscar.dispatchEvent(new Event('input', { bubbles: true }));
          await tarea();
          t.push(performance.now() - a);
        }
        t.sort((x, y) => x - y);
        m.buscar = t[Math.floor(t.length / 2)];
        m.buscarPeor = t[t.length - 1];
        buscar.value = '';
        buscar.dispatchEvent(new Event('input', { bubbles: true }));
        await tarea();
        chip('Activas').click();
        await tarea();
        window.__lista = JSON.stringify(m);
      })();
    }
    return window.__lista === 'midiendo' ? '' : window.__lista;
  })())JS",
                       120000);
  const QJsonObject m = QJsonDocument::fromJson(r.toUtf8()).object();
  std::printf("lista «Todas»: %.1f ms; tecla en el buscador: mediana %.1f ms, peor %.1f ms\n",
              m.value("todas").toDouble(), m.value("buscar").toDouble(), m.value("buscarPeor").toDouble());
}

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
    // What the window shows, for a person to look at: the order list and a detail.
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
  ventana.puente()->registrar("store_apply", [&](const QJsonObject& a) {
    QJsonArray r;
    for (bool hecha : ventana.almacen().aplicar(a.value("ops").toArray())) r.append(hecha);
    const QByteArray& ordenes = ventana.almacen().valores().at("taller_ordenes");
    const qsizetype p = ordenes.indexOf("\"notas\":\"tecla ");
    guardados.emplace_back(QDateTime::currentMSecsSinceEpoch(),
                           p < 0 ? 0 : ordenes.mid(p + 15, 4).split('.')[0].toInt());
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
  QTest::qWait(1500);  // the last batches reach the disk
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
  std::vector<double> ms;
  for (int i = 0; i < 30; ++i) {
    const QByteArray& t = a.valores().at("taller_ordenes");
    const qsizetype donde = t.indexOf("\"notas\":\"", t.size() / 2) + 9;
    QElapsedTimer reloj;
    reloj.start();
    a.aplicar({QJsonObject{{"key", "taller_ordenes"},
                           {"op", "cambiar"},
                           {"largo", t.size()},
                           {"desde", donde},
                           {"hasta", donde},
                           {"text", QString::number(i % 10)}}});
    ms.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e6);
  }
  std::printf("almacén de %d órdenes (%.1f MB): una tecla al disco, mediana %.1f ms, peor %.1f ms\n", n,
              static_cast<double>(a.ocupado()) / 1e6, mediana(ms), *std::max_element(ms.begin(), ms.end()));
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
  // VORA_BENCH_ORDENES=n runs the phases over n orders instead of 10,000.
  bool conCuantas = false;
  const int cuantas = qEnvironmentVariableIntValue("VORA_BENCH_ORDENES", &conCuantas);
  std::vector<std::pair<int, bool>> tamanos;  // orders, every one photographed
  if (escala)
    tamanos = {{0, false}, {10000, false}, {30000, false}, {100000, false}};
  else if (conFotos)
    tamanos = {{3000, false}, {3000, true}, {10000, false}, {10000, true}};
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
    if (escala || conFotos) fases = n ? QStringList{"arrancar", "teclear"} : QStringList{"arrancar"};
    if (argc == 2 && !escala && !conFotos) fases = QStringList{argv[1]};  // one of them alone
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
