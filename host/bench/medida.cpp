// What the host's benchmarks measure with.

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

#include "medida.h"

namespace vora::host::banco {

QElapsedTimer desdeElInicio;

QString js(QWebEngineView* v, const QString& script, int esperaMs) {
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

}  // namespace vora::host::banco
