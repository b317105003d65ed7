// The phases of the real program the tests start, and the helpers to read them.

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <csignal>
#include <sys/types.h>
#include <signal.h>
#include <unistd.h>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <cstdio>
#include <memory>
#include <optional>

#include "ajustes.h"
#include "almacen.h"
#include "carpeta.h"
#include "copias.h"
#include "esquema.h"
#include "identidad.h"
#include "puente.h"
#include "ventana.h"
#include "cifrado.h"
#include "fases.h"
#include "ventana_de_prueba.h"

#include <openssl/evp.h>

using namespace vora::host;

namespace vora::host::prueba {

namespace {

// Writes one large backup over and over until killed (the crash test below).
int escribirSinFin(const QString& contenido) {
  for (;;) {
    backupWrite("vora-taller-grande.json", contenido);
    std::printf("escrita\n");
    std::fflush(stdout);
  }
}

}  // namespace
// Waits until the child's output holds `linea` (what it says once it is at work):
// a kill timed from the start alone may come before a busy machine let it begin.
bool esperarLinea(QProcess& p, const QByteArray& linea, QByteArray& salida, int ms) {
  QElapsedTimer reloj;
  reloj.start();
  while (!salida.contains(linea) && reloj.elapsed() < ms && p.state() == QProcess::Running) {
    p.waitForReadyRead(100);
    salida += p.readAllStandardOutput();
  }
  return salida.contains(linea);
}

// The text of change i: its number, its length and a filler, so that a reader can
// tell a whole text from a torn one.
QByteArray textoDePrueba(int i, int largo) {
  const QByteArray cabeza = "v" + QByteArray::number(i) + ":" + QByteArray::number(largo) + ":";
  return cabeza + QByteArray(largo, static_cast<char>('a' + i % 26)) + ":fin" + QByteArray::number(i);
}

// Applies batches of one to three changes to the store without end, reporting
// each batch once its commit returned; the crash test kills it at any moment.
namespace {

int almacenSinFin(const QString& ruta) {
  Almacen a;
  QString error;
  if (!a.abrir(ruta, 1LL << 40, &error)) return 2;
  std::printf("empezando\n");
  std::fflush(stdout);
  quint32 azar = static_cast<quint32>(QCoreApplication::applicationPid());
  auto siguiente = [&] { return azar = azar * 1664525u + 1013904223u; };
  for (int i = 0;;) {
    QJsonArray ops;
    QStringList claves;
    for (int k = 0, n = 1 + siguiente() % 3; k < n; ++k, ++i) {
      const QString clave = "taller_k" + QString::number(siguiente() % 4);
      // Mostly small values, now and then one of megabytes.
      const int largo = siguiente() % 8 == 0 ? 1000000 + static_cast<int>(siguiente() % 2000000)
                                             : static_cast<int>(siguiente() % 5000);
      ops.append(QJsonObject{{"key", clave}, {"op", "set"}, {"text", QString::fromLatin1(textoDePrueba(i, largo))}});
      claves << clave + "=" + QString::number(i);
    }
    for (bool hecha : a.aplicar(ops))
      if (!hecha) return 3;
    std::printf("hecho %s\n", qPrintable(claves.join(' ')));
    std::fflush(stdout);
  }
}

}  // namespace

// Starts the phase that types in an order's notes every 40 ms; its output up to the
// moment it types ("listo"), empty when it never got there.
QByteArray empezarNotas(QProcess& p, const QProcessEnvironment& e) {
  p.setProcessEnvironment(e);
  p.start(QCoreApplication::applicationFilePath(), {"--fase", "notas-sin-fin"});
  QByteArray salida;
  if (!p.waitForStarted()) return salida;
  QElapsedTimer reloj;
  reloj.start();
  while (!salida.contains("listo") && reloj.elapsed() < 60000) {
    p.waitForReadyRead(100);
    salida += p.readAllStandardOutput();
  }
  return salida.contains("listo") ? salida : QByteArray();
}

// Goes on reading the phase's output for `ms`.
void leerDurante(QProcess& p, QByteArray& salida, int ms) {
  QElapsedTimer reloj;
  reloj.start();
  while (reloj.elapsed() < ms) {
    p.waitForReadyRead(20);
    salida += p.readAllStandardOutput();
  }
}

// The number of the last change the page made at or before `limite` (ms since 1970).
int ultimaHasta(const QByteArray& salida, qint64 limite) {
  int n = 0;
  for (const QByteArray& linea : salida.split('\n')) {
    if (!linea.startsWith("escritas=")) continue;
    for (const QJsonValue& par : QJsonDocument::fromJson(linea.mid(9)).array())
      if (par[1].toDouble() <= static_cast<double>(limite)) n = std::max(n, par[0].toInt());
  }
  return n;
}

namespace {

// One run of the program's window: prints what the page showed and answered.
// Addresses the program hands to the system, recorded instead of opened.
class Entregas : public QObject {
  Q_OBJECT
 public:
  QStringList lista;
 public slots:
  void tomar(const QUrl& url) { lista << url.toString(); }
};

int fase(int argc, char* argv[], const QString& nombre) {
  registrarEsquema();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(kIdentificador);
  Ventana ventana(kPerfilWeb);
  ventana.show();
  auto* v = ventana.vista();
  const QString pantalla = esperarJs(v, "document.querySelector('[data-screen]')?.dataset.screen ?? ''");
  std::printf("pantalla=%s\n", qPrintable(pantalla));
  std::printf("titulo=%s\n", qPrintable(ventana.windowTitle()));
  std::printf("idioma=%s\n", qPrintable(esperarJs(
                                 v, "navigator.language + ' ' + new Intl.DateTimeFormat().resolvedOptions().locale")));
  if (nombre == "etiqueta") {
    // The order on file opened, "Etiqueta" pressed, the small label chosen.
    std::printf("impreso=%s\n", qPrintable(esperarJs(v, R"JS((() => {
      if (!window.__escucha) { window.__escucha = true; addEventListener('vora-impreso', () => { window.__impreso = 'si'; }); }
      const elegir = [...document.querySelectorAll('[role="dialog"] button')].find((b) => b.textContent.includes('62 × 29'));
      const boton = [...document.querySelectorAll('.modal-cabecera button')].find((b) => b.textContent.includes('Etiqueta'));
      const fila = document.querySelector('.fila-orden');
      if (elegir) { if (!window.__elegida) { window.__elegida = true; elegir.click(); } }
      else if (boton) { if (!window.__pulsado) { window.__pulsado = true; boton.click(); } }
      else if (fila) fila.click();
      else document.querySelector('[data-nav="ordenes"]')?.click();
      return window.__impreso ?? '';
    })())JS")));
  } else if (nombre == "imprimir") {
    // The order on file opened, "Comprobante" pressed: the real printer path. Each
    // poll takes the next step whose button is there.
    const QString impreso = esperarJs(v, R"JS((() => {
      if (!window.__escucha) { window.__escucha = true; addEventListener('vora-impreso', () => { window.__impreso = 'si'; }); }
      const boton = [...document.querySelectorAll('.pie-botones button')].find((b) => b.textContent.includes('Comprobante'));
      const fila = document.querySelector('.fila-orden');
      if (boton) { if (!window.__pulsado) { window.__pulsado = true; boton.click(); } }
      else if (fila) fila.click();
      else document.querySelector('[data-nav="ordenes"]')?.click();
      return window.__impreso ?? '';
    })())JS");
    std::printf("impreso=%s\n", qPrintable(impreso));
    std::printf("area=%s\n", qPrintable(esperarJs(v, "document.getElementById('print-area').textContent || 'vacia'")));
  } else if (nombre == "carpeta") {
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
  } else if (nombre == "carpeta-restaurar") {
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
    std::printf("reinicio=%s\n",
                qPrintable(esperarJs(
                    v, "window.__paso ? '' : (document.querySelector('[data-screen]')?.dataset.screen ?? '')")));
  } else if (nombre == "foto") {
    // An intake's photo as the page keeps it: handed to the host, which answers the
    // reference the order stores; shown through the app's scheme; a reference whose
    // photo is gone shows nothing.
    std::printf("foto=%s\n", qPrintable(esperarJs(v, R"JS((() => {
      if (window.__foto) return window.__foto;
      if (window.__pedida || !(window.qt && window.QWebChannel)) return '';
      window.__pedida = true;
      const c = document.createElement('canvas');
      c.width = 40;
      c.height = 30;
      const g = c.getContext('2d');
      g.fillStyle = '#3AA6CE';
      g.fillRect(0, 0, 40, 30);
      const url = c.toDataURL('image/jpeg', 0.7);
      new QWebChannel(qt.webChannelTransport, (canal) => {
        const b = canal.objects.bridge;
        b.respuesta.connect((id, trozo) => {
          if (id !== 'foto-1') return;
          const ref = JSON.parse(trozo).ok;
          const ver = (src) => new Promise((r) => {
            const im = new Image();
            im.onload = () => r(im.naturalWidth + 'x' + im.naturalHeight);
            im.onerror = () => r('nada');
            im.src = src;
          });
          Promise.all([ver(ref), ver('vora://app/fotos/' + 'ab'.repeat(32))]).then(([a, b]) => {
            window.__foto = ref.replace(/[0-9a-f]{64}$/, '<hash>') + ' ' + a + ' ' + b + ' ' + window.__otras;
          });
        });
        // What is no photo of ours answers null: an SVG that would run script, one
        // named JPEG that is not, and one past the size any reduced photo has.
        const svg = '<svg><script>parent.__svg=1</script>' + '<rect width=9 height=9></rect>'.repeat(12) + '</svg>';
        const otras = [
          'data:image/svg+xml;base64,' + btoa(svg),
          'data:image/jpeg;base64,' + btoa(svg),
          url.slice(0, 23) + 'A'.repeat(5 * 1024 * 1024),
        ];
        const respuestas = [];
        b.respuesta.connect((id, trozo) => {
          if (!id.startsWith('otra-')) return;
          respuestas[Number(id.slice(5))] = JSON.stringify(JSON.parse(trozo).ok);
          if (respuestas.filter(Boolean).length === otras.length) {
            window.__otras = respuestas.join(',');
            b.pedir('foto-1', 'photo_save', JSON.stringify({ url }));
          }
        });
        otras.forEach((o, i) => b.pedir('otra-' + i, 'photo_save', JSON.stringify({ url: o })));
      });
      return '';
    })())JS")));
  } else if (nombre == "enlaces") {
    // Windows to other schemes, a blank one, a WhatsApp link, and the window sent
    // away without a click; then a page of another vora host asked for the data.
    Entregas entregas;
    for (const char* e : {"http", "https", "tel", "mailto", "smb", "file"})
      QDesktopServices::setUrlHandler(e, &entregas, "tomar");
    int descargas = 0;
    QObject::connect(v->page()->profile(), &QWebEngineProfile::downloadRequested,
                     [&descargas](QWebEngineDownloadRequest*) { ++descargas; });
    // Without a click nothing leaves, not even a good address.
    esperarJs(v, R"JS((() => {
      for (const u of ['tel:123', 'mailto:a@b.c', 'smb://servidor/x', 'about:blank']) window.open(u);
      window.open('https://example.com/sin-clic', '_blank', 'noopener');
      setTimeout(() => { location.href = 'https://example.com/'; }, 100);
      return 'si';
    })())JS");
    QTest::qWait(1500);
    // A click of the owner's hands the WhatsApp address to the system.
    esperarJs(v, R"JS((() => {
      const b = document.createElement('button');
      b.id = 'clic-de-prueba';
      b.style.cssText = 'position:fixed;left:0;top:0;width:100vw;height:100vh;z-index:99999';
      b.addEventListener('click', () => {
        window.open('https://wa.me/584141234567?text=hola', '_blank', 'noopener');
        b.remove();
      });
      document.body.appendChild(b);
      window.__clicReal = '#clic-de-prueba';
      return 'si';
    })())JS");
    ClicReal clic(v);
    esperarJs(v, "document.getElementById('clic-de-prueba') ? '' : 'pulsado'");
    QTest::qWait(1500);
    std::printf("paginas=%lld\n", static_cast<long long>(ventana.findChildren<QWebEnginePage*>().size()));
    std::printf("entregadas=%s\n", qPrintable(entregas.lista.join(" ")));
    std::printf("direccion=%s\n", qPrintable(esperarJs(v, "location.href")));
    // Sent to a blank page or to the store's dump, the window stays the app and
    // offers nothing to save.
    esperarJs(v, "location.href = 'about:blank', 'si'");
    QTest::qWait(1500);
    std::printf("tras en blanco=%s\n",
                qPrintable(esperarJs(v, "document.querySelector('#root') ? location.href : ''")));
    esperarJs(v, "location.href = 'vora://app/almacen.bin', 'si'");
    QTest::qWait(1500);
    std::printf("tras volcado=%s descargas=%d\n", qPrintable(esperarJs(v, "location.href")), descargas);
    std::printf("ajeno=%s\n", qPrintable(esperarJs(v, R"JS((() => {
      if (!window.__ajeno) {
        window.__ajeno = 'esperando';
        fetch('vora://evil/almacen.bin').then((r) => { window.__ajeno = 'servido ' + r.status; },
                                               () => { window.__ajeno = 'negado'; });
      }
      return window.__ajeno === 'esperando' ? '' : window.__ajeno;
    })())JS")));
  } else if (nombre == "clientes-y-repuestos") {
    // A customer's phone corrected and another customer merged in from the card,
    // WhatsApp opened from it; a part added, stepped and removed. Questions are
    // answered "Aceptar" as they come up; each poll takes the next step.
    Entregas entregas;
    QDesktopServices::setUrlHandler("https", &entregas, "tomar");
    QTimer aceptar;
    QObject::connect(&aceptar, &QTimer::timeout, [] {
      if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        for (auto* b : m->buttons())
          if (b->text() == "Aceptar") b->click();
    });
    aceptar.start(100);
    ClicReal clic(v);
    esperarJs(v, kAyudasJs);
    std::printf("pasos=%s\n", qPrintable(esperarJs(v, R"JS((() => {
      const q = (s) => document.querySelector(s);
      const sub = () => q('[role="dialog"] .modal-sub')?.textContent ?? '';
      const fila = (t) => [...document.querySelectorAll('.fila-cliente')].find((f) => f.textContent.includes(t));
      const pasos = [
        () => (q('[data-screen="clientes"]') ? true : (q('[data-nav="clientes"]').click(), false)),
        () => (q('[role="dialog"]') ? true : (fila('Carla')?.click(), false)),
        () => window.__paso('✎ Editar datos') || !!q('input[aria-label="Teléfono"]'),
        () => window.__poner('Teléfono', '04141234567'),
        () => sub().startsWith('04141234567') || (window.__paso('Guardar cambios'), false),
        () => window.__paso('⇄ Fusionar') || !!q('.candidatos'),
        () => sub().endsWith('2 trabajos') || (q('.candidatos li button')?.click(), false),
        () => {
          // What the page hands to the window: proof that the mouse's click reached the button.
          if (!window.__envuelto) {
            const abrir = window.open;
            window.open = (...a) => ((window.__abiertos ??= []).push(a[0]), abrir.apply(window, a));
            window.__envuelto = true;
          }
          window.__clicReal = '.ficha-wa';
          window.__clicArmado = Date.now();
          return true;
        },
        // A click that went astray is made again.
        () => (window.__abiertos ?? []).length > 0 ||
              (window.__clicReal === null && Date.now() - window.__clicArmado > 3000 &&
               ((window.__clicReal = '.ficha-wa'), (window.__clicArmado = Date.now())), false),
        () => (window.__paso('✕') || !q('[role="dialog"]')) && !q('[role="dialog"]'),
        () => (q('[data-screen="repuestos"]:not(.bloqueo)') ? true
               : window.__hay('PIN') ? (window.__poner('PIN', '2468') && window.__paso('Entrar'), false)
               : (q('[data-nav="repuestos"]').click(), false)),
        () => window.__poner('Nombre del repuesto', 'Filtro de aire') & window.__poner('Costo $', '4'),
        () => q('.fila-repuesto') ? true : (window.__paso('Agregar'), false),
        () => q('.fila-repuesto .badge').textContent === 'quedan 1' || (q('button[aria-label="Sumar uno"]').click(), false),
        () => !q('.fila-repuesto') || (q('button[aria-label="Eliminar"]').click(), false),
      ];
      window.__n ??= 0;
      window.__hechos ??= [];
      while (window.__n < pasos.length && pasos[window.__n]()) window.__hechos.push(window.__n++);
      return window.__n === pasos.length ? window.__hechos.length + ' de ' + pasos.length : '';
    })())JS")));
    QTest::qWait(1500);  // the last batch reaches the store
    QStringList clientes;
    for (const auto& o : QJsonDocument::fromJson(ventana.almacen().valores().at("taller_ordenes")).array())
      clientes << o.toObject().value("cliente").toObject().value("nombre").toString() + " " +
                      o.toObject().value("cliente").toObject().value("tel").toString();
    std::printf("clientes=%s\n", qPrintable(clientes.join(", ")));
    std::printf("repuestos=%s\n", ventana.almacen().valores().at("taller_repuestos").constData());
    std::printf("entregadas=%s\n", qPrintable(entregas.lista.join(" ")));
  } else if (nombre == "caja") {
    // A fixed cost and a one-off expense, the seeded order charged and delivered, the
    // day's closing generated and printed; then "Inicio".
    esperarJs(v, kAyudasJs);
    std::printf("pasos=%s\n", qPrintable(esperarJs(v, R"JS((() => {
      const q = (s) => document.querySelector(s);
      const boton = (t) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === t);
      const costo = (i, v) => {
        const e = document.querySelectorAll('.costo-campo input')[i];
        if (e.value === v) return true;
        e.value = v;
        e.dispatchEvent(new Event('input', { bubbles: true }));
        return false;
      };
      const ir = (id) => (q('[data-screen="' + id + '"]:not(.bloqueo)') ? true
        : window.__hay('PIN') ? (window.__poner('PIN', '2468') && window.__paso('Entrar'), false)
        : (q('[data-nav="' + id + '"]').click(), false));
      if (!window.__impreso) {
        window.__impreso = 'no';
        addEventListener('vora-impreso', () => { window.__impreso = 'si'; });
      }
      const pasos = [
        () => ir('gastos'),
        () => window.__poner('Nuevo gasto fijo', 'Alquiler') & costo(0, '300'),
        () => q('.fijo') ? true : (boton('＋ Agregar')?.click(), false),
        () => q('.caja-bien') ? true : (boton('Registrar este mes')?.click(), false),
        () => window.__poner('Descripción', 'Bolsas') & costo(1, '5'),
        () => document.querySelectorAll('.gasto').length === 2 || (boton('Registrar gasto')?.click(), false),
        () => ir('ordenes'),
        () => q('[role="dialog"]') ? true : (q('.fila-orden')?.click(), false),
        () => q('.tab.activa')?.textContent.startsWith('Pagos') || ([...document.querySelectorAll('.tab')].find((t) => t.textContent.startsWith('Pagos'))?.click(), false),
        () => { const e = q('input[placeholder="Monto"]'); if (e.value === '20') return true; e.value = '20'; e.dispatchEvent(new Event('input', { bubbles: true })); return false; },
        () => q('.abono') ? true : (boton('Abonar')?.click(), false),
        () => !q('.stepper-avanzar') || (q('.stepper-avanzar').click(), false),
        () => !q('[role="dialog"]') || (window.__paso('✕'), false),
        () => ir('cierre'),
        () => !!boton('✓ Cierre de hoy generado — actualizar') || (boton('✓ Generar cierre del día')?.click(), false),
        () => window.__impreso === 'si' || (window.__pulsado ? false : (window.__pulsado = true, boton('Imprimir cierre').click(), false)),
        () => ir('home'),
      ];
      window.__n ??= 0;
      while (window.__n < pasos.length && pasos[window.__n]()) window.__n++;
      window.__visto = document.querySelector('.contenido')?.innerText;
      return window.__n === pasos.length ? window.__n + ' de ' + pasos.length : '';
    })())JS")));
    std::printf("inicio=%s\n",
                qPrintable(esperarJs(
                    v, "[...document.querySelectorAll('.cifra-grande')].map((e) => e.textContent).join(' ')")));
    std::printf("llego=%s\n",
                qPrintable(esperarJs(v, "String(window.__n) + ' ' + (window.__visto ?? '').slice(0, 300)")));
    QTest::qWait(1500);
    std::printf("cierres=%s\n", ventana.almacen().valores().count("taller_cierres")
                                    ? ventana.almacen().valores().at("taller_cierres").constData()
                                    : "ninguno");
  } else if (nombre == "reportes") {
    // The reports over the seeded orders: 12 months, the CSV saved through the real
    // save dialog (answered with the name in VORA_PRUEBA_CSV), a profit target.
    QTimer dialogo;
    QObject::connect(&dialogo, &QTimer::timeout, [&dialogo] {
      auto* f = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!f) return;
      dialogo.stop();
      std::printf("dialogo=%s|%s\n", qPrintable(f->windowTitle()), qPrintable(f->nameFilters().join(";")));
      const QFileInfo destino(qEnvironmentVariable("VORA_PRUEBA_CSV"));
      f->setDirectory(destino.absolutePath());
      auto* campo = f->findChild<QLineEdit*>("fileNameEdit");
      campo->setText(destino.completeBaseName());
      QTest::keyClick(campo, Qt::Key_Return);
    });
    dialogo.start(100);
    esperarJs(v, kAyudasJs);
    std::printf("pasos=%s\n", qPrintable(esperarJs(v, R"JS((() => {
      const q = (s) => document.querySelector(s);
      const boton = (t) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === t);
      const pasos = [
        () => (q('[data-screen="reportes"]:not(.bloqueo)') ? true
               : window.__hay('PIN') ? (window.__poner('PIN', '2468') && window.__paso('Entrar'), false)
               : (q('[data-nav="reportes"]').click(), false)),
        () => document.querySelectorAll('svg[aria-label="Flujo de caja mensual"] .grafico-mes').length === 12 ||
              (boton('12 meses').click(), false),
        () => (window.__barra = q('svg[aria-label="Flujo de caja mensual"] rect title')?.textContent ?? '', true),
        () => (boton('⬇ CSV').click(), true),
        () => window.__poner('Ganancia que quieres al mes ($)', '500'),
        () => document.querySelectorAll('.metas-valor').length === 2 ||
              (window.__poner('Margen', '40'), false),
      ];
      window.__n ??= 0;
      while (window.__n < pasos.length && pasos[window.__n]()) window.__n++;
      return window.__n === pasos.length ? window.__n + ' de ' + pasos.length : '';
    })())JS")));
    std::printf("barra=%s\n", qPrintable(esperarJs(v, "window.__barra || 'ninguna'")));
    std::printf(
        "metas=%s\n",
        qPrintable(esperarJs(v, "[...document.querySelectorAll('.metas-valor')].map((e) => e.textContent).join(' ')")));
  } else if (nombre == "escribir") {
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
  } else if (nombre == "notas-sin-fin") {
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
  } else {
    std::printf("tema=%s\n", qPrintable(esperarJs(v, "document.documentElement.dataset.theme ?? ''")));
  }
  std::fflush(stdout);
  // Closing waits for the page's last backup, then the window goes.
  ventana.close();
  QElapsedTimer reloj;
  reloj.start();
  while (ventana.isVisible() && reloj.elapsed() < 10000) QTest::qWait(20);
  std::printf("cerrada=%s\n", ventana.isVisible() ? "no" : "si");
  return 0;
}

}  // namespace

int principal(int argc, char* argv[], const std::function<int(int, char**)>& pruebas) {
  if (argc == 3 && QString(argv[1]) == "--fase" && QString(argv[2]) == "escribir-sin-fin") {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(kIdentificador);
    return escribirSinFin(QString(40 * 1024 * 1024, QChar('x')));
  }
  if (argc == 4 && QString(argv[1]) == "--fase" && QString(argv[2]) == "almacen-sin-fin") {
    QCoreApplication app(argc, argv);
    return almacenSinFin(QString::fromLocal8Bit(argv[3]));
  }
  if (argc == 3 && QString(argv[1]) == "--fase") return fase(argc, argv, argv[2]);
  // Everything these tests write goes to a folder of their own.
  QTemporaryDir datos;
  qputenv("XDG_DATA_HOME", datos.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (datos.path() + "/config").toUtf8());
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(kIdentificador);
  return pruebas(argc, argv);
}

}  // namespace vora::host::prueba

#include "fases.moc"
