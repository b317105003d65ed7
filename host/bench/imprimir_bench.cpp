// From "Imprimir" to the job accepted by the print system, in the real window over a
// cupsd of its own: the printer chosen once and the dialog path (its answer given by
// the bench the moment it shows), for the intake receipt and the small tag; median
// of 10 each, and the page's longest task meanwhile.
//   xvfb-run -a build/native/host/bench/vora_imprimir_bench

#include <QApplication>
#include <QPrintDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>

#include "cups_de_prueba.h"
#include "esquema.h"
#include "identidad.h"
#include "ventana.h"
#include "ventana_de_prueba.h"

using namespace vora::host;
using namespace vora::host::prueba;

namespace {

constexpr int kVeces = 10;

// One print asked for in the page: the order's detail is open; the tag's chooser
// opens and its small label is pressed. Milliseconds from the click to the answer.
const char* kUnaVez = R"JS(window.__r = ''; (async (etiqueta) => {
  const boton = (sel, t) => [...document.querySelectorAll(sel)].find((b) => b.textContent.includes(t));
  const listo = new Promise((r) => addEventListener('vora-impreso', (e) => r(e.detail), { once: true }));
  const t0 = performance.now();
  if (etiqueta) {
    boton('.modal-cabecera button', 'Etiqueta').click();
    await new Promise((r) => requestAnimationFrame(r));
    boton('[role="dialog"] button', '62 × 29').click();
  } else boton('.pie-botones button', 'Comprobante').click();
  const estado = await listo;
  window.__r = estado + ' ' + (performance.now() - t0).toFixed(1);
}))JS";

double mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : (v[v.size() / 2] + v[(v.size() - 1) / 2]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  QTemporaryDir datos;
  qputenv("XDG_DATA_HOME", (datos.path() + "/data").toUtf8());
  qputenv("XDG_CONFIG_HOME", (datos.path() + "/config").toUtf8());
  CupsDePrueba cups;
  QString error;
  if (!cups.iniciar(&error)) {
    std::fprintf(stderr, "cupsd: %s\n", qPrintable(error));
    return 1;
  }
  qputenv("CUPS_SERVER", cups.servidor().toUtf8());
  const QString ppd = QStringLiteral(VORA_PPD);
  if (!cups.cola("recibos", ppd + "/recibos.ppd", true) || !cups.cola("etiquetas", ppd + "/etiquetas.ppd")) return 1;
  const QJsonArray perfil{QJsonObject{
      {"key", "taller_perfil"}, {"op", "set"}, {"text", R"({"nombre":"Taller Prueba","tel":"0414-7654321"})"}}};
  if (!sembrar(datos.path() + "/data", {}, {}, perfil)) return 1;

  ProgramaEnVentana programa(argc, argv);
  auto* v = programa.vista();
  esperarJs(v, "document.querySelector('[data-screen]')?.dataset.screen ?? ''");
  esperarJs(v, R"JS((() => {
    if (document.querySelector('.pie-botones')) return 'si';
    const fila = document.querySelector('.fila-orden');
    if (fila) fila.click(); else document.querySelector('[data-nav="ordenes"]')?.click();
    return '';
  })())JS");
  // The page's long tasks, from here on.
  esperarJs(v, R"JS((() => { window.__largas = [];
    new PerformanceObserver((l) => l.getEntries().forEach((e) => window.__largas.push(e.duration))).observe({ entryTypes: ['longtask'] });
    return 'si'; })())JS");
  // The dialog's answer, the moment it shows.
  QTimer respuesta;
  QObject::connect(&respuesta, &QTimer::timeout, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QPrintDialog*>(w); d && d->isVisible()) d->accept();
  });
  respuesta.start(5);

  auto ajustes =
      std::make_unique<QSettings>(datos.path() + "/config/" + kIdentificador + "/vora.ini", QSettings::IniFormat);
  std::printf("%-28s %10s %10s\n", "", "mediana ms", "máx ms");
  for (const bool elegida : {true, false}) {
    ajustes->setValue("impresion/recibos", elegida ? "recibos" : "");
    ajustes->setValue("impresion/etiquetas", elegida ? "etiquetas" : "");
    ajustes->sync();
    for (const bool etiqueta : {false, true}) {
      std::vector<double> tiempos;
      for (int i = 0; i < kVeces; ++i) {
        v->page()->runJavaScript(QString(kUnaVez) + "(" + (etiqueta ? "true" : "false") + ")");
        const QString r = esperarJs(v, "window.__r");
        if (!r.startsWith("impreso ")) {
          std::fprintf(stderr, "no se imprimió: %s\n", qPrintable(r));
          return 1;
        }
        tiempos.push_back(r.mid(8).toDouble());
      }
      const QString nombre = QString(etiqueta ? "etiqueta" : "recibo") + (elegida ? ", elegida" : ", por el diálogo");
      std::printf("%-28s %10.1f %10.1f\n", qPrintable(nombre), mediana(tiempos),
                  *std::max_element(tiempos.begin(), tiempos.end()));
    }
  }
  std::printf("tarea más larga de la página: %s ms\n",
              qPrintable(esperarJs(v, "String(Math.max(0, ...window.__largas).toFixed(1))")));
  return 0;
}
