// The phases that type into the store: a run of keystrokes, and notes typed without end (for a kill).

#include "del_programa.h"
#include "fases_internas.h"

namespace vora::host::prueba {

namespace {

void faseEscribir([[maybe_unused]] Ventana& ventana, [[maybe_unused]] QWebEngineView* v) {
  // A change through the program itself: the theme switch of the first-run screen.
  // (Clicked again only if the first click has shown nothing after 5 s.)
  std::printf("tema=%s\n", qPrintable(esperarJs(v, R"JS((() => {
    if (document.documentElement.dataset.theme === 'light') return 'light';
    const boton = document.querySelector('.tema-flotante');
    if (boton && (!window.__clic || Date.now() - window.__clic > 5000)) {
      window.__clic = Date.now();
      boton.click();
    }
    return '';
  })())JS")));
  // A channel of our own on the page's transport, once the page has its own: its
  // ids kept far from the page's (an answer is matched by id alone), and both
  // channels hear every answer, so neither takes the other's.
  const QString r = esperarJs(v, R"JS((() => {
    const t = window.qt && qt.webChannelTransport;
    if (window.QWebChannel && t && t.onmessage && !window.__canal) {
      window.__canal = true;
      const dePagina = t.onmessage;
      const canal = new QWebChannel(t, (c) => {
        // Only the queue is open to the page; the synchronous entry is the host's own.
        window.__sincrono = typeof c.objects.bridge.invoke;
        c.objects.bridge.respuesta.connect((id, trozo) => { if (id === 'prueba') window.__respuesta = trozo; });
        c.objects.bridge.pedir('prueba', 'no_existe', '{}');
      });
      canal.execId = 1e9;
      const nuestro = t.onmessage;
      t.onmessage = (m) => {
        for (const f of [dePagina, nuestro]) try { f(m); } catch (e) {}
      };
    }
    return window.__respuesta ?? '';
  })())JS");
  std::printf("respuesta=%s\n", qPrintable(r));
  std::printf("invoke=%s\n", qPrintable(esperarJs(v, "String(window.__sincrono)")));
}

void faseNotasSinFin([[maybe_unused]] Ventana& ventana, [[maybe_unused]] QWebEngineView* v) {
  // An order's notes change every 40 ms through the page, as typing does; each
  // change is reported with its time until the process is killed.
  esperarJs(v, R"JS((() => {
    const notas = [...document.querySelectorAll('.tab')].find((t) => t.textContent === 'Notas');
    const fila = document.querySelector('.fila-orden');
    if (document.querySelector('textarea.notas')) {
      if (!window.__escritas) {
        let n = 0;
        window.__escritas = [];
        setInterval(() => {
          const a = document.querySelector('textarea.notas');
          a.value = 'nota ' + ++n;
          a.dispatchEvent(new Event('input', { bubbles: true }));
          window.__escritas.push([n, Date.now()]);
        }, 40);
      }
      return 'si';
    }
    if (notas) notas.click();
    else if (fila) fila.click();
    else document.querySelector('[data-nav="ordenes"]')?.click();
    return '';
  })())JS");
  std::printf("listo\n");
  std::fflush(stdout);
  // Until killed, or until a signal closes the window (its last backup written).
  // A page whose process is gone (the whole session ended) never answers: the wait
  // ends with the window.
  while (ventana.isVisible()) {
    auto lote = std::make_shared<std::optional<QString>>();
    v->page()->runJavaScript("JSON.stringify((window.__escritas ?? []).splice(0)) ?? ''",
                             [lote](const QVariant& r) { *lote = r.toString(); });
    QElapsedTimer espera;
    espera.start();
    while (!*lote && ventana.isVisible() && espera.elapsed() < 30000) QTest::qWait(20);
    if (*lote) {
      std::printf("escritas=%s\n", qPrintable(**lote));
      std::fflush(stdout);
    }
    QTest::qWait(50);
  }
}

void faseNotasGrandes([[maybe_unused]] Ventana& ventana, [[maybe_unused]] QWebEngineView* v) {
  // The first order's notes as the page shows them: their length and a hash of their
  // UTF-16 units (FNV-1a), for the test to compare with what it stored.
  std::printf("notas=%s\n", qPrintable(esperarJs(v, R"JS((() => {
    const notas = [...document.querySelectorAll('.tab')].find((t) => t.textContent === 'Notas');
    const fila = document.querySelector('.fila-orden');
    const a = document.querySelector('textarea.notas');
    if (a) {
      let h = 0x811c9dc5;
      for (let i = 0; i < a.value.length; i++) h = Math.imul(h ^ a.value.charCodeAt(i), 0x01000193) >>> 0;
      return a.value.length + ' ' + h;
    }
    if (notas) notas.click();
    else if (fila) fila.click();
    else document.querySelector('[data-nav="ordenes"]')?.click();
    return '';
  })())JS")));
  // Typed at the start of those notes, key by key: the host no longer holds the
  // list in memory (only in its file), and rewrites the pieces the keystrokes touch.
  esperarJs(v, R"JS((() => {
    const a = document.querySelector('textarea.notas');
    a.focus();
    a.setSelectionRange(0, 0);
    return document.activeElement === a ? 'si' : '';
  })())JS");
  QTest::keyClicks(v->focusProxy(), "ho");
  QElapsedTimer espera;
  espera.start();
  bool guardada = false;
  while (!guardada && espera.elapsed() < 180000) {  // a 14 MB text box lays itself out anew at each key: seconds
    QTest::qWait(100);
    guardada = ventana.almacen().texto("taller_ordenes").value_or("").contains("\"notas\":\"holínea 0 ");
  }
  std::printf("tecleadas=%s\n", guardada ? "si" : "no");
}

void faseTema([[maybe_unused]] Ventana& ventana, [[maybe_unused]] QWebEngineView* v) {
  esperarJs(v, "document.querySelector('.nav-item.tema') ? 'si' : ''");
  cambiarTemaYGuardar(ventana, v);
  std::printf("portada=%s\n", ventana.almacen().portada() ? "si" : "no");
  std::printf("tema=%s\n", qPrintable(esperarJs(v, "document.documentElement.dataset.theme ?? ''")));
}

void fasePortada([[maybe_unused]] Ventana& ventana, [[maybe_unused]] QWebEngineView* v) {
  // Which came first, the first screen drawn (its frame may come later) or core
  // holding the store; and the screen once core has it.
  std::printf("orden=%s\n", qPrintable(esperarJs(v, R"JS((() => {
    if (!performance.getEntriesByName('vora-pantalla-viva').length) return '';
    const m = (n) => performance.getEntriesByName(n)[0].startTime;
    return m('vora-render') < m('vora-nucleo') ? 'pantalla,nucleo' : 'nucleo,pantalla';
  })())JS")));
  std::printf("inerte=%s\n", qPrintable(esperarJs(v, "String(document.getElementById('root').inert)")));
  std::printf("tema=%s\n", qPrintable(esperarJs(v, "document.documentElement.dataset.theme ?? ''")));
  std::printf("inicio=%s\n", qPrintable(esperarJs(v, "document.querySelector('[data-screen]')?.dataset.screen ?? ''")));
  // A start that had none leaves the next start's first screen by itself.
  QElapsedTimer espera;
  espera.start();
  while (!ventana.almacen().portada() && espera.elapsed() < 30000) QTest::qWait(20);
  std::printf("guardada=%s\n", ventana.almacen().portada() ? "si" : "no");
}

}  // namespace

void fasesDelAlmacen(Fases& f) {
  f["tema"] = faseTema;
  f["portada"] = fasePortada;
  f["notas-grandes"] = faseNotasGrandes;
  f["escribir"] = faseEscribir;
  f["notas-sin-fin"] = faseNotasSinFin;
}

}  // namespace vora::host::prueba
