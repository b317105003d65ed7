// The phases over the encrypted folder copy: set up, then restored after a restart.

#include "del_programa.h"
#include "fases_internas.h"

namespace vora::host::prueba {

namespace {

void faseCarpeta([[maybe_unused]] Ventana& ventana, [[maybe_unused]] QWebEngineView* v) {
  // The owner sets the folder (named by VORA_CARPETA_ELEGIDA) and a passphrase:
  // the first encrypted copy goes there.
  esperarJs(v, kAyudasJs);
  std::printf("carpeta=%s\n", qPrintable(esperarJs(v, R"JS((() => {
    window.__visto = document.querySelector('.contenido')?.innerText;
    if (!window.__admin()) return '';
    if (document.body.textContent.includes('Última copia: hace un momento.')) return 'si';
    if (window.__hay('Repite la contraseña')) {
      const a = window.__poner('Contraseña de las copias', 'frase del taller 🔑');
      const b = window.__poner('Repite la contraseña', 'frase del taller 🔑');
      if (a && b && !window.__activada) window.__activada = window.__paso('Activar copia cifrada');
    } else if (!window.__elegida) window.__elegida = window.__paso('Elegir carpeta');
    return '';
  })())JS")));
  std::printf("visto=%s\n", qPrintable(esperarJs(v, "window.__visto ?? 'nada'")));
  // A change the moment before closing: only the host's copy at close can hold it.
  std::printf("tema=%s\n", qPrintable(esperarJs(v, R"JS((() => {
    if (!window.__tema) window.__tema = document.querySelector('.nav-item.tema')?.click() ?? true;
    return document.documentElement.dataset.theme === 'light' ? 'light' : '';
  })())JS")));
}

void faseCarpetaRestaurar([[maybe_unused]] Ventana& ventana, [[maybe_unused]] QWebEngineView* v) {
  // After a restart, over a folder whose newest copy was damaged: a wrong
  // passphrase changes nothing, the damaged copy is refused with the right one,
  // and the older, whole copy restores.
  esperarJs(v, kAyudasJs);
  std::printf("mal=%s\n", qPrintable(esperarJs(v, R"JS((() => {
    window.__visto = document.body.innerText;
    if (!window.__admin()) return '';
    if (document.body.textContent.includes('la contraseña no es correcta o el archivo')) return 'si';
    if (window.__hay('Contraseña de la copia')) {
      if (window.__poner('Contraseña de la copia', 'otra frase') && !window.__mal) window.__mal = window.__paso('Restaurar');
    } else if (!window.__lista) window.__lista = window.__paso('Restaurar desde la carpeta');
    else window.__paso('Elegir');
    return '';
  })())JS")));
  std::printf("visto=%s\n", qPrintable(esperarJs(v, "window.__visto ?? 'nada'")));
  std::fflush(stdout);
  // The right passphrase on the damaged copy: refused as well.
  std::printf("danada=%s\n", qPrintable(esperarJs(v, R"JS((() => {
    const error = [...document.querySelectorAll('[role="dialog"] .mensaje.mal')];
    if (window.__otra && error.length) return 'si';
    if (!window.__otra && window.__poner('Contraseña de la copia', 'frase del taller 🔑')) {
      error.forEach((e) => e.remove());
      window.__otra = window.__paso('Restaurar');
    }
    return '';
  })())JS")));
  // The older copy: chosen, then restored.
  esperarJs(v, R"JS((() => {
    const elegir = document.querySelectorAll('[role="dialog"] .copias-lista li button');
    if (!window.__segunda) { elegir[1].click(); window.__segunda = true; return ''; }
    return window.__poner('Contraseña de la copia', 'frase del taller 🔑') && window.__paso('Restaurar') ? 'si' : '';
  })())JS");
  // The restore starts the page over on "Inicio", locked again (the helpers above are gone).
  std::printf(
      "reinicio=%s\n",
      qPrintable(esperarJs(v, "window.__paso ? '' : (document.querySelector('[data-screen]')?.dataset.screen ?? '')")));
}

}  // namespace

void fasesDeCopias(Fases& f) {
  f["carpeta"] = faseCarpeta;
  f["carpeta-restaurar"] = faseCarpetaRestaurar;
}

}  // namespace vora::host::prueba
