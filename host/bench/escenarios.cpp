// What a person does in the real window, timed.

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

namespace vora::host::banco {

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

// The order list: "Todas" chosen, then each kind of spelling the counter types
// (names, phones in four forms, plates, serials, order numbers, a device every
// order matches) a key at a time, timed on the page's thread until its next task,
// as for the notes; then back to "Activas". The figures are given per kind: a slow
// kind hides in a median over all of them.
void listaYBusqueda(QWebEngineView* v) {
  js(v,
     "document.querySelector('[data-nav=\"ordenes\"]')?.click(), "
     "document.querySelector('.ordenes-buscar') ? 'si' : ''");
  const QString r = js(v, R"JS((() => {
    if (!window.__lista) {
      window.__lista = 'midiendo';
      const tarea = () => new Promise((r) => { const c = new MessageChannel(); c.port1.onmessage = r; c.port2.postMessage(0); });
      const dormir = (ms) => new Promise((r) => setTimeout(r, ms));
      const chip = (nombre) => [...document.querySelectorAll('.chip')].find((c) => c.textContent.startsWith(nombre));
      const TIPOS = {
        'nombres': ['maria', 'gonzalez', 'cliente 9'],
        'teléfonos 0412…': ['04127778899'],
        'teléfonos 0412-…': ['0412-777-8899'],
        'teléfonos +58 …': ['+58 412 777'],
        'teléfonos 412 …': ['412 7778899'],
        'placas': ['AB 123 CD', 'ab123cd'],
        'seriales': ['sn-0042', '35678'],
        'números de orden': ['T-0042', 't42', '4242'],
        'un equipo que todas tienen': ['galaxy a4'],
      };
      (async () => {
        const m = { tipos: {} };
        let a = performance.now();
        chip('Todas').click();
        await tarea();
        m.todas = performance.now() - a;
        const buscar = document.querySelector('.ordenes-buscar');
        const poner = async (texto) => {
          buscar.value = texto;
          buscar.dispatchEvent(new Event('input', { bubbles: true }));
          await tarea();
        };
        const todas = [];
        for (const [tipo, escritos] of Object.entries(TIPOS)) {
          const t = [];
          for (const escrito of escritos) {
            await poner('');
            for (const letra of escrito) {
              await dormir(60);
              a = performance.now();
              await poner(buscar.value + letra);
              t.push(performance.now() - a);
            }
          }
          t.sort((x, y) => x - y);
          todas.push(...t);
          m.tipos[tipo] = [t[Math.floor(t.length / 2)], t[t.length - 1]];
        }
        todas.sort((x, y) => x - y);
        m.buscar = todas[Math.floor(todas.length / 2)];
        m.buscarPeor = todas[todas.length - 1];
        await poner('');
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
  const QJsonObject tipos = m.value("tipos").toObject();
  for (auto t = tipos.begin(); t != tipos.end(); ++t)
    std::printf("  %s: mediana %.1f ms, peor %.1f ms\n", qPrintable(t.key()), t.value()[0].toDouble(),
                t.value()[1].toDouble());
}

}  // namespace vora::host::banco
