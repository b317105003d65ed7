/*
 * Drives the real program window from a test: it prepares Qt before the application exists, seeds
 * a data folder, reruns the test binary for one phase, and works the page through injected
 * JavaScript. Answers from the page arrive asynchronously, so the helpers poll and keep the Qt
 * event loop turning. Seeding writes straight to the store file and needs no window. The page
 * helpers must be run in a page before a script uses them, since a freshly loaded document has
 * none of them.
 */
#include "ventana_de_prueba.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>

#include "almacen.h"
#include "identidad.h"
#include "esquema.h"
#include "copias.h"

namespace vora::host::prueba {

ProgramaEnVentana::Esquema::Esquema() {
  // Qt takes custom URL schemes and shared OpenGL contexts only before the application object is
  // created, so this constructor has to run ahead of app_.
  registrarEsquema();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // Named before the window opens its store: the data folder goes by this name.
  QCoreApplication::setApplicationName(kIdentificador);
}

// The window is a widget and needs a living application, so app_ has to be built before ventana_.
// Qt keeps the reference to argc, which must outlive this object.
ProgramaEnVentana::ProgramaEnVentana(int& argc, char** argv) : app_(argc, argv), ventana_(kPerfilWeb) {
  ventana_.show();
}

// Starts this same executable again with --fase, so the phase gets a process and environment of
// its own. The exit code is not returned: the caller judges by the text, with all of stdout first
// and stderr after it. A phase that runs longer than ms is killed.
QString correrFase(const QString& nombre, const QProcessEnvironment& entorno, int ms) {
  QProcess p;
  p.setProcessEnvironment(entorno);
  p.start(QCoreApplication::applicationFilePath(), {"--fase", nombre});
  if (!p.waitForStarted() || !p.waitForFinished(ms)) p.kill();
  return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// True only once the store, not just the page, holds another theme. If the button is absent the
// click does nothing, and the answer is false after 15 seconds.
bool cambiarTemaYGuardar(Ventana& ventana, QWebEngineView* vista) {
  const auto tema = [&ventana] {
    const auto& valores = ventana.almacen().valores();
    return valores.count("taller_theme") ? valores.at("taller_theme") : QByteArray();
  };
  // Read before the click, or a quick save would already be in the value compared against. A key
  // not yet stored counts as empty.
  const QByteArray antes = tema();
  vista->page()->runJavaScript("document.querySelector('.nav-item.tema')?.click()");
  QElapsedTimer reloj;
  reloj.start();
  while (reloj.elapsed() < 15000 && tema() == antes) QTest::qWait(20);
  return tema() != antes;
}

// A test puts a CSS selector in window.__clicReal; a later tick clicks that element with a real
// mouse event. The script clears the selector as it hands over the point, so one request gives one
// click.
ClicReal::ClicReal(QWebEngineView* v) : vista_(v) {
  connect(&reloj_, &QTimer::timeout, this, [this] {
    vista_->page()->runJavaScript(
        // Only once the element stands still (a dialog grows into place) and is the
        // one under that point: a click that lands beside it proves nothing.
        "(() => { const e = window.__clicReal && document.querySelector(window.__clicReal); "
        "if (!e || document.getAnimations().some((a) => a.playState === 'running')) return ''; "
        "const r = e.getBoundingClientRect(), x = r.x + r.width / 2, y = r.y + r.height / 2; "
        "const d = document.elementFromPoint(x, y); if (!d || !(d === e || e.contains(d))) return ''; "
        "window.__clicReal = null; return x + ',' + y; })()",
        [this](const QVariant& x) {
          // "120.5,48" splits in two and clicks at (120, 48); the empty answer splits into one
          // piece and is ignored until the next tick.
          const QStringList p = x.toString().split(',');
          if (p.size() == 2)
            QTest::mouseClick(vista_->focusProxy(), Qt::LeftButton, {},
                              QPoint(static_cast<int>(p[0].toDouble()), static_cast<int>(p[1].toDouble())));
        });
  });
  reloj_.start(150);
}

// __poner and __admin advance one step per call and return false until done, so they must be
// polled. The closing 'si' gives esperarJs a non-empty answer.
const char* const kAyudasJs = R"JS((() => {
  // Buttons of an open dialog first: the screen behind has its own "Restaurar".
  window.__paso = (t) => {
    const dentro = document.querySelector('[role="dialog"]') ?? document;
    const b = [...dentro.querySelectorAll('button')].find((x) => x.textContent.trim() === t);
    if (b) b.click();
    return !!b;
  };
  // Types into a field; true once the field holds the value (a later poll, so that
  // the page has drawn it before a button reads it).
  window.__poner = (l, v) => {
    const e = document.querySelector('input[aria-label="' + l + '"]');
    if (!e) return false;
    if (e.value === v) return true;
    e.value = v;
    e.dispatchEvent(new Event('input', { bubbles: true }));
    return false;
  };
  window.__hay = (l) => !!document.querySelector('input[aria-label="' + l + '"]');
  window.__admin = () => {
    if (document.querySelector('[data-screen="admin"]:not(.bloqueo)')) return true;
    if (window.__hay('PIN')) { if (window.__poner('PIN', '2468')) window.__paso('Entrar'); }
    else document.querySelector('[data-nav="admin"]')?.click();
    return false;
  };
  return 'si';
})())JS";

// Runs the script again each round until it returns something, so its side effects may repeat.
QString esperarJs(QWebEngineView* vista, const QString& script) {
  QElapsedTimer reloj;
  reloj.start();
  while (reloj.elapsed() < 30000) {
    QString resultado;
    bool listo = false;
    vista->page()->runJavaScript(script, [&](const QVariant& v) {
      resultado = v.toString();
      listo = true;
    });
    while (!listo && reloj.elapsed() < 30000) QTest::qWait(20);
    // Only empty text, which null and undefined also become, means "not yet". A JavaScript false
    // arrives as "false" and ends the wait, so scripts must return '' to go on.
    if (!resultado.isEmpty()) return resultado;
    QTest::qWait(100);
  }
  return "(sin respuesta)";
}

bool sembrar(const QString& carpetaDatos, const QString& pin, const QJsonArray& otrasOrdenes,
             const QJsonArray& masOps) {
  Almacen a;
  if (!a.abrir(carpetaDatos + "/com.vora.taller/almacen.sqlite3", limiteAlmacen(), nullptr)) return false;
  a.migrar({});
  const QJsonObject orden{{"id", 1},
                          {"nro", "T-0002"},
                          {"ts", 1765800000000.0},
                          {"estado", "listo"},
                          {"cliente", QJsonObject{{"nombre", "Carla Muestra"}, {"tel", "0414-1234567"}}},
                          {"equipo", QJsonObject{{"tipo", "telefono"},
                                                 {"marca", "Samsung"},
                                                 {"modelo", "A54"},
                                                 {"clave", "2580"},
                                                 {"falla", "Pantalla rota"},
                                                 {"estadoFisico", "Rayón en la tapa"},
                                                 {"recibidoCon", QJsonArray{"Cargador", "Forro"}}}},
                          {"mo", QJsonArray{QJsonObject{{"id", 1}, {"desc", "Pantalla"}, {"precio", 20}}}},
                          {"rep", QJsonArray{}},
                          {"abonos", QJsonArray{}},
                          {"notas", ""}};
  // The fixed order goes first with id 1; ids of the added ones are not checked here.
  QJsonArray todas{orden};
  for (const auto& o : otrasOrdenes) todas.append(o);
  const QString ordenes = QString::fromUtf8(QJsonDocument(todas).toJson(QJsonDocument::Compact));
  QJsonArray ops{QJsonObject{{"key", "taller_cfg"}, {"op", "set"}, {"text", "{\"rubro\":\"tecnico\"}"}},
                 QJsonObject{{"key", "taller_ordenes"}, {"op", "set"}, {"text", ordenes}}};
  // With an empty pin, no PIN entry is written at all.
  if (!pin.isEmpty()) ops.append(QJsonObject{{"key", "taller_pin"}, {"op", "set"}, {"text", pin}});
  for (const auto& op : masOps) ops.append(op);
  const auto r = a.aplicar(ops);
  // all_of is true for an empty result, so the sizes are compared too: with a PIN and no extra
  // operations, three trues are needed.
  return std::all_of(r.begin(), r.end(), [](bool b) { return b; }) && r.size() == static_cast<size_t>(ops.size());
}

}  // namespace vora::host::prueba
