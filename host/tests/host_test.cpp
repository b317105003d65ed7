// The real window and page, run as a person would start the program: each phase
// is its own process over the same data folder, so "the next run" is a real restart.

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
#include "ventana_de_prueba.h"

#include <openssl/evp.h>

using namespace vora::host;
using vora::host::prueba::ClicReal;
using vora::host::prueba::esperarJs;
using vora::host::prueba::kAyudasJs;
using vora::host::prueba::sembrar;

namespace {

// Writes one large backup over and over until killed (the crash test below).
int escribirSinFin(const QString& contenido) {
  for (;;) {
    backupWrite("vora-taller-grande.json", contenido);
    std::printf("escrita\n");
    std::fflush(stdout);
  }
}

// Waits until the child's output holds `linea` (what it says once it is at work):
// a kill timed from the start alone may come before a busy machine let it begin.
bool esperarLinea(QProcess& p, const QByteArray& linea, QByteArray& salida, int ms = 60000) {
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

class HostTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir datos_;

  QProcessEnvironment entorno() const {
    auto e = QProcessEnvironment::systemEnvironment();
    e.insert("XDG_DATA_HOME", datos_.path() + "/data");
    e.insert("XDG_CONFIG_HOME", datos_.path() + "/config");
    e.insert("XDG_CACHE_HOME", datos_.path() + "/cache");
    return e;
  }

  // Starts the program over `datos` and waits until its error output holds `hasta`:
  // the failure to start is said, and the box that says it waits for the owner.
  void arrancaConFalloYEspera(const QString& datos, const QByteArray& hasta) {
    auto e = entorno();
    e.insert("XDG_DATA_HOME", datos);
    QProcess p;
    p.setProcessEnvironment(e);
    p.start(VORA_PROGRAMA, {});
    QByteArray error;
    QElapsedTimer reloj;
    reloj.start();
    while (!error.contains(hasta) && reloj.elapsed() < 30000) {
      p.waitForReadyRead(200);
      error += p.readAllStandardError();
    }
    QVERIFY2(error.contains("error al iniciar VORA Dozezu: no se pudo tomar el candado "), error.constData());
    QVERIFY2(!p.waitForFinished(2000), "la caja espera a que la lean");
    p.kill();
    p.waitForFinished();
  }

  QString correr(const QString& programa, const QStringList& args, int* codigo = nullptr,
                 const QProcessEnvironment* env = nullptr) {
    QProcess p;
    p.setProcessEnvironment(env ? *env : entorno());
    p.start(programa, args);
    if (!p.waitForFinished(120000)) p.kill();
    if (codigo) *codigo = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
  }

 private slots:
  void init() {
    // The backup folder of each test starts empty.
    QDir(carpetaCopias()).removeRecursively();
  }

  // A netbook's screen (1024×600 less its bar) and a 1366×768 laptop open the window
  // maximised, with a minimum it can hold; a large screen opens it at its usual size.
  void laVentanaCabeEnLaPantalla_data() {
    QTest::addColumn<QSize>("disponible");
    QTest::addColumn<bool>("maximizada");
    QTest::addColumn<QSize>("minimo");
    QTest::newRow("netbook") << QSize(1024, 570) << true << QSize(380, 522);
    QTest::newRow("portátil") << QSize(1366, 728) << true << QSize(380, 600);
    QTest::newRow("escritorio") << QSize(1920, 1040) << false << QSize(380, 600);
    QTest::newRow("justo") << QSize(1166, 788) << false << QSize(380, 600);
    QTest::newRow("un punto menos") << QSize(1166, 787) << true << QSize(380, 600);
  }
  void laVentanaCabeEnLaPantalla() {
    QFETCH(QSize, disponible);
    QFETCH(bool, maximizada);
    QFETCH(QSize, minimo);
    const Apertura a = aperturaPara(disponible);
    QCOMPARE(a.maximizada, maximizada);
    QCOMPARE(a.minimo, minimo);
  }

  void reglaDelNombre_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("guardado");
    QTest::newRow("normal") << "vora-taller-20261215-100000.json"
                            << "vora-taller-20261215-100000.json";
    QTest::newRow("sube de carpeta") << "../x"
                                     << "";
    QTest::newRow("oculto") << ".bashrc"
                            << "";
    QTest::newRow("blancos") << "   "
                             << "";
    QTest::newRow("acentos") << "ñáé"
                             << "";
    QTest::newRow("barra en medio") << "a/b"
                                    << "ab";
    QTest::newRow("acentos dentro") << "copia ñ 1.json"
                                    << "copia1.json";
    QTest::newRow("barra invertida") << "..\\x"
                                     << "";
    QTest::newRow("punto al final") << "copia."
                                    << "";
    for (const char* dispositivo : {"CON", "nul.json", "Com1.json", "lpt9", "AUX.tar.gz", "PRN"})
      QTest::newRow(dispositivo) << dispositivo << "";
    QTest::newRow("casi un dispositivo") << "CONSOLA.json"
                                         << "CONSOLA.json";
    QTest::newRow("COM0 no es uno") << "COM0.json"
                                    << "COM0.json";
  }

  void reglaDelNombre() {
    QFETCH(QString, nombre);
    QFETCH(QString, guardado);
    const Respuesta r = backupWrite(nombre, "hola");
    if (guardado.isEmpty()) {
      QVERIFY(!r.ok);
      QCOMPARE(r.error, QString("nombre de copia invalido"));
      QVERIFY(!backupRead(nombre).ok);
      QCOMPARE(backupDelete(nombre).error, QString("nombre de copia invalido"));
    } else {
      QVERIFY2(r.ok, qPrintable(r.error));
      QVERIFY(QFile::exists(carpetaCopias() + "/" + guardado));
      QCOMPARE(backupRead(nombre).valor.toString(), QString("hola"));
    }
    QCOMPARE(QDir(carpetaCopias()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
             guardado.isEmpty() ? 0 : 1);
  }

  void escribirLeerListarBorrar() {
    // Listing creates the folder and finds it empty.
    QVERIFY(!QDir(carpetaCopias()).exists());
    QCOMPARE(backupList().valor.toArray(), QJsonArray());
    QVERIFY(QDir(carpetaCopias()).exists());
    // The same name twice keeps the second text; accents and emoji survive.
    QVERIFY(backupWrite("b.json", "primero").ok);
    QVERIFY(backupWrite("b.json", "segundo: Ñandú 🔧").ok);
    QCOMPARE(backupRead("b.json").valor.toString(), QString("segundo: Ñandú 🔧"));
    QVERIFY(backupWrite("a.json", "x").ok);
    QVERIFY(backupWrite("B.json", "x").ok);
    QCOMPARE(backupList().valor.toArray(), (QJsonArray{"B.json", "a.json", "b.json"}));
    // Deleting what is not there is no error; a missing file cannot be read.
    QVERIFY(backupDelete("no-esta.json").ok);
    QVERIFY(backupDelete("a.json").ok);
    QVERIFY(!backupRead("a.json").ok);
    QVERIFY(!backupRead("a.json").error.isEmpty());
    // Bytes that are not UTF-8 are refused on reading.
    QFile malo(carpetaCopias() + "/malo.json");
    QVERIFY(malo.open(QIODevice::WriteOnly));
    malo.write("\xff\xfe{}");
    malo.close();
    QVERIFY(!backupRead("malo.json").ok);
  }

  // What else may lie in the copies folder: a pipe named like a copy (a read would
  // block for ever), a file larger than any copy, halves left by killed writes.
  void losArchivosRarosNoBloqueanNiSeListan() {
    QDir().mkpath(carpetaCopias());
    const QString tuberia = "vora-taller-20261216-120000.json";
    QVERIFY(::mkfifo(QFile::encodeName(carpetaCopias() + "/" + tuberia).constData(), 0600) == 0);
    QFile enorme(carpetaCopias() + "/vora-taller-20261216-120001.json");
    QVERIFY(enorme.open(QIODevice::WriteOnly) && enorme.resize(kLecturaMaxima + 1));
    enorme.close();
    for (const char* n : {"vora-taller-20261216-120002.json.tmp-4242-0", "Notas.txt.tmp-1-0"}) {
      QFile f(carpetaCopias() + "/" + n);
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QElapsedTimer reloj;
    reloj.start();
    QVERIFY(!backupList().valor.toArray().contains(tuberia));
    const Respuesta leida = backupRead(tuberia);
    QVERIFY(!leida.ok);
    const Respuesta grande = backupRead("vora-taller-20261216-120001.json");
    QVERIFY(!grande.ok);
    QVERIFY2(grande.error.contains("MB"), qPrintable(grande.error));
    QVERIFY(reloj.elapsed() < 5000);
    // The next start clears our halves, and only ours.
    QCOMPARE(limpiarTemporales(carpetaCopias()), 1);
    QVERIFY(!QFileInfo::exists(carpetaCopias() + "/vora-taller-20261216-120002.json.tmp-4242-0"));
    QVERIFY(QFileInfo::exists(carpetaCopias() + "/Notas.txt.tmp-1-0"));
    for (const QString& n : QDir(carpetaCopias()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
      QFile::remove(carpetaCopias() + "/" + n);
  }

  // The settings hold the folder copy's salt and check value: the file and its
  // folder are its owner's alone, an existing loose file included.
  void losAjustesSonSoloDelDueno() {
    const QString archivo = ajustesDelPrograma()->fileName();
    QFile(archivo).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                  QFileDevice::ReadGroup);
    QFile::setPermissions(QFileInfo(archivo).absolutePath(), QFileDevice::Permissions(0x7755));
    {
      auto a = ajustesDelPrograma();
      a->setValue("prueba/valor", 1);
      a->sync();
    }
    QCOMPARE(QFileInfo(archivo).permissions() & 0x0077, QFileDevice::Permissions());
    QCOMPARE(QFileInfo(QFileInfo(archivo).absolutePath()).permissions() & 0x0077, QFileDevice::Permissions());
    ajustesDelPrograma()->remove("prueba");
  }

  void losComandosLleganPorElPuente() {
    Puente p;
    registrarCopias(p);
    QCOMPARE(p.invoke("backup_write", R"({"name":"x.json","contents":"{}"})"), QString(R"({"ok":null})"));
    QCOMPARE(p.invoke("backup_read", R"({"name":"x.json"})"), QString(R"({"ok":"{}"})"));
    QCOMPARE(p.invoke("backup_list", "{}"), QString(R"({"ok":["x.json"]})"));
    QCOMPARE(p.invoke("backup_delete", R"({"name":"../x"})"), QString(R"({"error":"nombre de copia invalido"})"));
  }

  void unaEscrituraMatadaNoDejaMediaCopia() {
    const QString yo = QCoreApplication::applicationFilePath();
    const QString objetivo = carpetaCopias() + "/vora-taller-grande.json";
    const qint64 completo = 40 * 1024 * 1024;
    int completas = 0;
    for (int ronda = 0; ronda < 6; ++ronda) {
      QProcess p;
      p.start(yo, {"--fase", "escribir-sin-fin"});
      QVERIFY(p.waitForStarted());
      // Killed while it writes the copy again, once a first one is whole.
      QByteArray salida;
      QVERIFY2(esperarLinea(p, "escrita", salida), "el escritor no llegó a escribir");
      QTest::qWait(ronda * 60);
      p.kill();
      p.waitForFinished();
      if (!QFileInfo::exists(objetivo)) continue;
      QCOMPARE(QFileInfo(objetivo).size(), completo);
      ++completas;
    }
    QVERIFY2(completas > 0, "ninguna ronda llegó a escribir la copia: el ensayo no probó nada");
  }

  void servirSoloLosArchivosDeLaApp() {
    QCOMPARE(ArchivosApp::recurso("/"), QString(":/app/index.html"));
    QCOMPARE(ArchivosApp::recurso("/index.html"), QString(":/app/index.html"));
    QCOMPARE(ArchivosApp::recurso("/app.js"), QString(":/app/app.js"));
    QCOMPARE(ArchivosApp::recurso("/qwebchannel.js"), QString(":/qtwebchannel/qwebchannel.js"));
    for (const char* fuera : {"/../app/index.html", "/no-existe.js", "/%2e%2e/x", "index.html", "/a\\b"})
      QVERIFY2(ArchivosApp::recurso(fuera).isEmpty(), fuera);
  }

  // Expenses, a charged delivery, the day's closing printed through the real printer
  // path, and the home figures after it.
  void gastosCierreEInicioEnLaVentana() {
    QTemporaryDir d;
    const QString pdf = d.path() + "/cierre.pdf";
    auto e = entorno();
    e.insert("XDG_DATA_HOME", d.path() + "/data");
    e.insert("VORA_IMPRIMIR_PDF", pdf);
    QVERIFY(sembrar(d.path() + "/data", "2468"));
    const QString salida = correr(QCoreApplication::applicationFilePath(), {"--fase", "caja"}, nullptr, &e);
    QVERIFY2(salida.contains("pasos=17 de 17"), qPrintable(salida));
    // The order of $20 paid and delivered today; $305 spent.
    QVERIFY2(salida.contains("inicio=0 $0.00 $20.00"), qPrintable(salida));
    QVERIFY2(salida.contains(R"("entregas":1,"totMO":20,"totRep":0,"costoRep":0,"gastos":305,"neta":-285,"cobrado":20,)"
                             R"("arqueo":[{"metodo":"efectivo","usd":20,"bs":0,"gastos":5}],)"
                             R"("porMetodo":[{"name":"Efectivo $","monto":20}]})"),
             qPrintable(salida));
    // The printed closing: one receipt page, 76 mm wide (215.43 pt).
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString bytes = QString::fromLatin1(f.readAll());
    const auto m = QRegularExpression(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])").match(bytes);
    QVERIFY2(m.hasMatch() && qAbs(m.captured(1).toDouble() - 215.43) < 1, qPrintable(bytes.left(300)));
    if (qEnvironmentVariableIsSet("CAPTURAS"))
      QProcess::execute("pdftoppm",
                        {"-r", "96", "-png", "-singlefile", pdf, qEnvironmentVariable("CAPTURAS") + "/host-cierre"});
  }

  // The reports in the real window: 12 months, a bar's hover text, the CSV through
  // the save dialog read back as CSV, and a profit target.
  void reportesEnLaVentana() {
    QTemporaryDir d;
    const QString csv = d.path() + "/reporte.csv";
    auto e = entorno();
    e.insert("XDG_DATA_HOME", d.path() + "/data");
    e.insert("VORA_PRUEBA_CSV", csv);
    QVERIFY(sembrar(d.path() + "/data", "2468"));
    const QString salida = correr(QCoreApplication::applicationFilePath(), {"--fase", "reportes"}, nullptr, &e);
    QVERIFY2(salida.contains("pasos=6 de 6"), qPrintable(salida));
    QVERIFY2(salida.contains("dialogo=Guardar archivo|Hoja de cálculo CSV (*.csv)"), qPrintable(salida));
    // (Month names and the days of the month depend on today's date.)
    QVERIFY2(salida.contains(QRegularExpression("barra=[A-Z][a-z]{2} · Entró \\$[0-9.]+\n")), qPrintable(salida));
    QVERIFY2(salida.contains(QRegularExpression("metas=\\$1\\.250\\.00 \\$(40\\.32|41\\.67|43\\.10|44\\.64)\n")),
             qPrintable(salida));
    // Read back by a CSV reader: a header and one row per month, six columns each.
    QProcess py;
    py.start("python3", {"-c",
                         "import csv,sys\nr=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8')))\n"
                         "print(len(r),set(len(x) for x in r),r[0][0])",
                         csv});
    QVERIFY(py.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(py.readAllStandardOutput()).trimmed(), QString("13 {6} Mes"));
    QCOMPARE(QFile(csv).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
  }

  // The customers and the inventory in the real window, as the owner uses them.
  void clientesYRepuestosEnLaVentana() {
    QTemporaryDir d;
    auto e = entorno();
    e.insert("XDG_DATA_HOME", d.path() + "/data");
    const QJsonObject beto{{"id", 2},
                           {"nro", "T-0001"},
                           {"ts", 1765700000000.0},
                           {"estado", "entregado"},
                           {"cliente", QJsonObject{{"nombre", "Beto"}, {"tel", "0412-5555555"}}},
                           {"equipo", QJsonObject{{"tipo", "telefono"}, {"marca", "LG"}}}};
    QVERIFY(sembrar(d.path() + "/data", "2468", {beto}));
    const QString salida =
        correr(QCoreApplication::applicationFilePath(), {"--fase", "clientes-y-repuestos"}, nullptr, &e);
    QVERIFY2(salida.contains("pasos=15 de 15"), qPrintable(salida));
    QVERIFY2(salida.contains("clientes=Carla Muestra 04141234567, Carla Muestra 04141234567"), qPrintable(salida));
    QVERIFY2(salida.contains("repuestos=[]"), qPrintable(salida));
    QVERIFY2(salida.contains("entregadas=https://wa.me/584141234567?text=\n"), qPrintable(salida));
  }

  // Nothing leaves but http and https from a new window; nothing stays open unseen;
  // another vora host gets nothing.
  void unaFotoSeGuardaAparteYSeVePorElEsquema() {
    const QString salida = correr(QCoreApplication::applicationFilePath(), {"--fase", "foto"});
    QVERIFY2(salida.contains("foto=vora://app/fotos/<hash> 40x30 nada null,null,null\n"), qPrintable(salida));
  }

  void soloSaleLoQueDebeYNadaQuedaAbierto() {
    const QString salida = correr(QCoreApplication::applicationFilePath(), {"--fase", "enlaces"});
    QVERIFY2(salida.contains("paginas=1\n"), qPrintable(salida));
    QVERIFY2(salida.contains("entregadas=https://wa.me/584141234567?text=hola\n"), qPrintable(salida));
    QVERIFY2(salida.contains("direccion=vora://app/"), qPrintable(salida));
    QVERIFY2(salida.contains("ajeno=negado"), qPrintable(salida));
    QVERIFY2(salida.contains("tras en blanco=vora://app/index.html"), qPrintable(salida));
    QVERIFY2(salida.contains("tras volcado=vora://app/index.html descargas=0"), qPrintable(salida));
    QVERIFY(!ArchivosApp::deLaApp(QUrl("vora://evil/almacen.bin")));
    QVERIFY(ArchivosApp::deLaApp(QUrl("vora://app/almacen.bin")));
  }

  void unaOrdenDesconocidaRespondeUnError() {
    Puente p;
    QCOMPARE(p.invoke("no_existe", "{}"), QString(R"({"error":"orden desconocida: no_existe"})"));
    p.registrar("eco", [](const QJsonObject& a) { return Respuesta::exito(a.value("x")); });
    QCOMPARE(p.invoke("eco", R"({"x":[1,"a"]})"), QString(R"({"ok":[1,"a"]})"));
    QCOMPARE(p.invoke("eco", "[1]"), QString(R"({"error":"argumentos invalidos"})"));
  }

  void laPaginaCargaYElAlmacenSobreviveAlReinicio() {
    QVERIFY(datos_.isValid());
    const QString yo = QCoreApplication::applicationFilePath();
    // On a system in English (or none), the page still speaks Spanish of Venezuela.
    auto ingles = entorno();
    ingles.insert("LANG", "C.UTF-8");
    ingles.insert("LANGUAGE", "en");
    ingles.remove("LC_ALL");
    const QString primera = correr(yo, {"--fase", "escribir"}, nullptr, &ingles);
    QVERIFY2(primera.contains("idioma=es-VE es-VE"), qPrintable(primera));
    QVERIFY2(primera.contains("pantalla=bienvenida"), qPrintable(primera));
    QVERIFY2(primera.contains("titulo=VORA · Dozezu & Servicio Técnico"), qPrintable(primera));
    QVERIFY2(primera.contains(R"(respuesta={"error":"orden desconocida: no_existe"})"), qPrintable(primera));
    QVERIFY2(primera.contains("invoke=undefined"), qPrintable(primera));
    QVERIFY2(primera.contains("tema=light"), qPrintable(primera));
    const QString segunda = correr(yo, {"--fase", "leer"});
    QVERIFY2(segunda.contains("tema=light"), qPrintable(segunda));
    QVERIFY(QFileInfo::exists(datos_.path() + "/data/com.vora.taller/QtWebEngine/vora"));
    // The store is the host's file, private to the user.
    const QString archivo = datos_.path() + "/data/com.vora.taller/almacen.sqlite3";
    QVERIFY(QFileInfo::exists(archivo));
    QCOMPARE(QFileInfo(archivo).permissions() & 0x0077, QFileDevice::Permissions());
    // Each close left its last backup in the folder, holding the store of that moment.
    QVERIFY2(segunda.contains("cerrada=si"), qPrintable(segunda));
    QDir copias(datos_.path() + "/data/com.vora.taller/copias");
    const QStringList hechas = copias.entryList({"vora-taller-*.json"}, QDir::Files);
    QVERIFY2(!hechas.isEmpty(), qPrintable(copias.path()));
    QFile ultima(copias.filePath(hechas.last()));
    QVERIFY(ultima.open(QIODevice::ReadOnly));
    const QByteArray texto = ultima.readAll();
    QVERIFY2(texto.startsWith(R"({"app":"taller","ver":1,"ts":)"), texto.left(80).constData());
    QVERIFY(texto.contains("\"taller_theme\":\"\\\"light\\\"\""));
  }

  void imprimeElReciboEnUnaHojaDe76mm() {
    QTemporaryDir carpeta;
    const QString pdf = carpeta.path() + "/recibo.pdf";
    auto e = entorno();
    e.insert("VORA_IMPRIMIR_PDF", pdf);
    e.insert("XDG_DATA_HOME", carpeta.path() + "/data");
    QVERIFY(sembrar(carpeta.path() + "/data"));
    const QString salida = correr(QCoreApplication::applicationFilePath(), {"--fase", "imprimir"}, nullptr, &e);
    QVERIFY2(salida.contains("impreso=si"), qPrintable(salida));
    QVERIFY2(salida.contains("area=vacia"), qPrintable(salida));  // emptied once printed
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // One page, as wide as the receipt: 76 mm = 215.43 pt.
    const QRegularExpression caja(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])");
    auto m = caja.match(QString::fromLatin1(bytes));
    QVERIFY2(m.hasMatch(), bytes.left(400).constData());
    QVERIFY2(qAbs(m.captured(1).toDouble() - 215.43) < 1, qPrintable(m.captured(1)));
    QVERIFY(m.captured(2).toDouble() < 1000);  // as long as the receipt, not a sheet of A4
    QCOMPARE(QString::fromLatin1(bytes).count("/Type /Page\n") + QString::fromLatin1(bytes).count("/Type /Page\r"), 1);
    if (qEnvironmentVariableIsSet("CAPTURAS"))
      QProcess::execute("pdftoppm",
                        {"-r", "96", "-png", "-singlefile", pdf, qEnvironmentVariable("CAPTURAS") + "/host-recibo"});
  }

  // The device's tag through the real print path: a page of the label's own size,
  // 62 × 29 mm, whose code a reader decodes to the order's number.
  void imprimeLaEtiquetaEnSuPapel() {
    QTemporaryDir carpeta;
    const QString pdf = carpeta.path() + "/etiqueta.pdf";
    auto e = entorno();
    e.insert("VORA_IMPRIMIR_PDF", pdf);
    e.insert("XDG_DATA_HOME", carpeta.path() + "/data");
    QVERIFY(sembrar(carpeta.path() + "/data"));
    const QString salida = correr(QCoreApplication::applicationFilePath(), {"--fase", "etiqueta"}, nullptr, &e);
    QVERIFY2(salida.contains("impreso=si"), qPrintable(salida));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QRegularExpression caja(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])");
    const auto m = caja.match(QString::fromLatin1(f.readAll()));
    QVERIFY(m.hasMatch());
    // The label's own page: 62 mm = 175.75 pt wide, 29 mm = 82.2 pt tall.
    QVERIFY2(qAbs(m.captured(1).toDouble() - 175.75) < 1 && qAbs(m.captured(2).toDouble() - 82.2) < 1,
             qPrintable(m.captured(1) + " x " + m.captured(2)));
    if (qEnvironmentVariableIsSet("CAPTURAS"))
      QProcess::execute("pdftoppm",
                        {"-r", "200", "-png", "-singlefile", pdf, qEnvironmentVariable("CAPTURAS") + "/host-etiqueta"});
    QProcess::execute("pdftoppm", {"-r", "300", "-gray", "-singlefile", pdf, carpeta.path() + "/etiqueta"});
    QProcess lector;
    lector.start("zbarimg", {"-q", "--raw", carpeta.path() + "/etiqueta.pgm"});
    QVERIFY(lector.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(lector.readAllStandardOutput()).trimmed(), QString("T-0002"));
  }

  void almacenConTopeRechazaYGuardaElViejo() {
    QTemporaryDir d;
    const QString ruta = d.path() + "/datos/almacen.sqlite3";
    {
      Almacen a;
      QVERIFY(a.abrir(ruta, 100, nullptr));
      const auto r = a.aplicar(QJsonArray{
          QJsonObject{{"key", "taller_a"}, {"op", "set"}, {"text", "\"primero\""}},
          QJsonObject{{"key", "taller_b"}, {"op", "set"}, {"text", QString(200, 'x')}},  // over the cap
          QJsonObject{{"key", "taller_c"}, {"op", "set"}, {"text", "3"}},
      });
      QCOMPARE(r, (std::vector<bool>{true, false, true}));
      // Growing a kept value past the cap is refused too; the old text stays.
      QCOMPARE(a.aplicar({QJsonObject{{"key", "taller_a"}, {"op", "set"}, {"text", QString(120, 'y')}}}),
               std::vector<bool>{false});
      QCOMPARE(a.valores().at("taller_a"), QByteArray("\"primero\""));
      // A stretch replaced where the page says it is, and one that does not fit what the host holds.
      QCOMPARE(
          a.aplicar({QJsonObject{
              {"key", "taller_a"}, {"op", "cambiar"}, {"desde", 1}, {"hasta", 8}, {"largo", 9}, {"text", "último"}}}),
          std::vector<bool>{true});
      QCOMPARE(a.aplicar({QJsonObject{
                   {"key", "taller_a"}, {"op", "cambiar"}, {"desde", 1}, {"hasta", 2}, {"largo", 50}, {"text", "x"}}}),
               std::vector<bool>{false});
      QCOMPARE(a.aplicar({QJsonObject{{"key", "taller_c"}, {"op", "del"}}}), std::vector<bool>{true});
    }
    Almacen b;
    QVERIFY(b.abrir(ruta, 100, nullptr));
    QCOMPARE(b.valores().size(), size_t(1));
    QCOMPARE(QString::fromUtf8(b.valores().at("taller_a")), QString("\"último\""));
    // The file and its folder are the user's alone.
    QCOMPARE(QFileInfo(ruta).permissions() & 0x0077, QFileDevice::Permissions());
    QCOMPARE(QFileInfo(d.path() + "/datos").permissions() & 0x0077, QFileDevice::Permissions());
  }

  void unValorDeVariosMegasVuelveByteAByte() {
    QTemporaryDir d;
    const QString ruta = d.path() + "/almacen.sqlite3";
    QString grande;
    for (int i = 0; grande.size() < 6000000; ++i)
      grande += QString("Orden %1: Ñandú reparó el 📱 — “pantalla” ✓\n").arg(i);
    {
      Almacen a;
      QVERIFY(a.abrir(ruta, limiteAlmacen(), nullptr));
      QCOMPARE(a.aplicar({QJsonObject{{"key", "taller_ordenes"}, {"op", "set"}, {"text", grande}}}),
               std::vector<bool>{true});
      QVERIFY(!a.migrado());
      QVERIFY(a.migrar(QJsonObject{{"taller_ordenes", "viejo"}, {"taller_cfg", "{}"}}));
    }
    Almacen b;
    QVERIFY(b.abrir(ruta, limiteAlmacen(), nullptr));
    QCOMPARE(b.valores().at("taller_ordenes"), grande.toUtf8());  // the migration never overwrites
    QCOMPARE(b.valores().at("taller_cfg"), QByteArray("{}"));
    QVERIFY(b.migrado());
    QCOMPARE(limiteAlmacen(), 2LL * 1024 * 1024 * 1024);
  }

  // The way trusted stores are tested: kill the writer at random moments, reopen,
  // and check that every value is whole and every reported commit is there.
  void matarAlEscritorNoRompeNiPierdeNada() {
    const int rondas =
        qEnvironmentVariableIntValue("VORA_RONDAS") > 0 ? qEnvironmentVariableIntValue("VORA_RONDAS") : 200;
    QTemporaryDir d;
    const QString ruta = d.path() + "/almacen.sqlite3";
    const QRegularExpression forma(R"(^v(\d+):(\d+):([a-z]*):fin(\d+)$)");
    int conEscrituras = 0;
    QElapsedTimer reloj;
    reloj.start();
    for (int ronda = 0; ronda < rondas && reloj.elapsed() < 240000; ++ronda) {
      QProcess p;
      p.start(QCoreApplication::applicationFilePath(), {"--fase", "almacen-sin-fin", ruta});
      QVERIFY(p.waitForStarted());
      // The random moment counts from when the writer has its store open.
      QByteArray salida;
      QVERIFY2(esperarLinea(p, "empezando", salida), "el escritor no llegó a abrir el almacén");
      QTest::qWait(20 + static_cast<int>(QRandomGenerator::global()->bounded(200)));
      ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
      p.waitForFinished();
      salida += p.readAllStandardOutput();
      // What the writer reported committed: the last number of each key.
      std::map<QString, int> confirmado;
      for (const QByteArray& linea : salida.split('\n')) {
        if (!linea.startsWith("hecho ")) continue;
        for (const QByteArray& par : linea.mid(6).split(' ')) {
          const auto kv = par.split('=');
          confirmado[QString::fromLatin1(kv[0])] = kv[1].toInt();
        }
      }
      if (!confirmado.empty()) ++conEscrituras;
      Almacen a;
      QString error;
      QVERIFY2(a.abrir(ruta, 1LL << 40, &error), qPrintable(error));
      for (const auto& [clave, texto] : a.valores()) {
        const auto m = forma.match(QString::fromLatin1(texto));
        QVERIFY2(m.hasMatch(), qPrintable(clave + ": " + QString::fromLatin1(texto.left(40))));
        QCOMPARE(m.captured(1), m.captured(4));
        QCOMPARE(m.captured(3).size(), m.captured(2).toInt());
        if (confirmado.count(clave)) QVERIFY2(m.captured(1).toInt() >= confirmado[clave], qPrintable(clave));
      }
      for (const auto& [clave, n] : confirmado) QVERIFY2(a.valores().count(clave), qPrintable(clave));
    }
    QVERIFY2(conEscrituras > rondas / 4, "pocas rondas llegaron a escribir: el ensayo no probó nada");
    std::printf("rondas de choque del almacén: %d (%d con escrituras confirmadas) en %lld ms\n", rondas, conEscrituras,
                static_cast<long long>(reloj.elapsed()));
  }

  // The same with the real window: notes typed through the page while the
  // program is killed. Every change made more than 1 s before the kill is on disk.
  void matarElProgramaMientrasSeEscribe() {
    const int rondas =
        qEnvironmentVariableIntValue("VORA_RONDAS_PAGINA") > 0 ? qEnvironmentVariableIntValue("VORA_RONDAS_PAGINA") : 3;
    QTemporaryDir d;
    auto e = entorno();
    e.insert("XDG_DATA_HOME", d.path() + "/data");
    const QString ruta = d.path() + "/data/com.vora.taller/almacen.sqlite3";
    QVERIFY(sembrar(d.path() + "/data"));
    qint64 peorRetraso = 0;
    for (int ronda = 0; ronda < rondas; ++ronda) {
      QProcess p;
      QByteArray salida = empezarNotas(p, e);
      QVERIFY2(!salida.isEmpty(), "la fase no llegó a escribir");
      leerDurante(p, salida, 2500 + static_cast<int>(QRandomGenerator::global()->bounded(2000)));
      const qint64 muerte = QDateTime::currentMSecsSinceEpoch();
      ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
      p.waitForFinished();
      salida += p.readAllStandardOutput();
      // The last change made at least a second before the kill.
      const int debido = ultimaHasta(salida, muerte - 1000);
      QVERIFY2(debido > 0, salida.right(600).constData());
      Almacen a;
      QString error;
      QVERIFY2(a.abrir(ruta, limiteAlmacen(), &error), qPrintable(error));
      const QJsonDocument ordenes = QJsonDocument::fromJson(a.valores().at("taller_ordenes"));
      QVERIFY(ordenes.isArray());
      const QString notas = ordenes[0]["notas"].toString();
      QVERIFY2(notas.startsWith("nota "), qPrintable(notas));
      const int guardada = notas.mid(5).toInt();
      QVERIFY2(guardada >= debido, qPrintable(QString("guardada %1, debida %2").arg(guardada).arg(debido)));
      // How far behind the disk was at the kill.
      for (const QByteArray& linea : salida.split('\n'))
        if (linea.startsWith("escritas="))
          for (const QJsonValue& par : QJsonDocument::fromJson(linea.mid(9)).array())
            if (par[0].toInt() == guardada + 1)
              peorRetraso = std::max(peorRetraso, muerte - static_cast<qint64>(par[1].toDouble()));
    }
    std::printf("rondas de choque con la ventana: %d; el cambio más viejo perdido tenía %lld ms\n", rondas,
                static_cast<long long>(peorRetraso));
  }

  void laCarpetaCifradaSoloTocaNuestrasCopias() {
    QTemporaryDir carpeta;
    qputenv("VORA_CARPETA_ELEGIDA", carpeta.path().toUtf8());
    CarpetaCifrada c;
    QVERIFY(!c.escribir("vora-taller-20261215-100000.vora", "x").ok);  // no folder yet
    QVERIFY(c.elegir(nullptr).ok);
    QVERIFY(c.fijar("c2Fs", "verificador").ok);
    qunsetenv("VORA_CARPETA_ELEGIDA");
    QVERIFY(c.escribir("vora-taller-20261215-100000.vora", "cifrado").ok);
    // The run's key, kept in memory through the bridge: never in the settings.
    {
      Puente p;
      registrarCarpeta(p, c, nullptr);
      const QByteArray clave(32, 'k');
      QCOMPARE(p.invoke("folder_key_keep", R"({"clave":"corta"})"), QString(R"({"error":"clave invalida"})"));
      QCOMPARE(p.invoke("folder_key_keep", "{\"clave\":\"" + QString::fromLatin1(clave.toBase64()) + "\"}"),
               QString(R"({"ok":null})"));
      QCOMPARE(p.invoke("folder_key_get", "{}"), "{\"ok\":\"" + QString::fromLatin1(clave.toBase64()) + "\"}");
      QFile ajustes(ajustesDelPrograma()->fileName());
      QVERIFY(ajustes.open(QIODevice::ReadOnly));
      QVERIFY(!ajustes.readAll().contains(clave.toBase64()));
    }
    const QString copia = carpeta.path() + "/vora-taller-20261215-100000.vora";
    QCOMPARE(QFileInfo(copia).permissions() & 0x0077, QFileDevice::Permissions());
    for (const char* malo : {"../vora-taller-1.vora", "vora-taller-1.vora/../../x", "vora-taller-1.json", "Notas.txt",
                             "vora-taller-x.vora", "/var/vora-taller-1.vora", ""}) {
      QVERIFY2(!c.escribir(malo, "x").ok, malo);
      QVERIFY2(!c.borrar(malo).ok, malo);
      QVERIFY2(!nombreCifradoValido(malo), malo);  // nor read to restore it
    }
    QFile ajeno(carpeta.path() + "/Notas.txt");
    QVERIFY(ajeno.open(QIODevice::WriteOnly));
    ajeno.write("mío");
    ajeno.close();
    QCOMPARE(c.listar().valor.toArray(), QJsonArray{"vora-taller-20261215-100000.vora"});
    {
      QFile escrita(copia);
      QVERIFY(escrita.open(QIODevice::ReadOnly));
      QCOMPARE(escrita.readAll(), QByteArray("cifrado"));
    }
    QCOMPARE(QDir(carpeta.path()).entryList(QDir::Files).size(), 2);  // nothing else appeared
    const QJsonObject e = c.estado().valor.toObject();
    QCOMPARE(e["carpeta"].toString(), QDir::toNativeSeparators(carpeta.path()));
    QCOMPARE(e["sal"].toString(), QString("c2Fs"));
    QVERIFY(e["disponible"].toBool());
    QVERIFY(e["ultima"].toDouble() > 0);
    // The stick is pulled out: reported, nothing made in its place, the ordinary backups go on.
    const QString ruta = carpeta.path();
    QVERIFY(carpeta.remove());
    QVERIFY(!c.estado().valor.toObject()["disponible"].toBool());
    QVERIFY(!c.escribir("vora-taller-20261215-100001.vora", "x").ok);
    QVERIFY(!QFileInfo::exists(ruta));
    QVERIFY(backupWrite("vora-taller-20261215-100001.json", "{}").ok);
    QVERIFY(c.olvidar().ok);
    QVERIFY(c.claveGuardada().isEmpty());  // the key goes with the folder
    QVERIFY(c.estado().valor.toObject()["carpeta"].isNull());
  }

  void laCopiaCifradaSeEscribeYSeRestauraEnLaVentana() {
    QTemporaryDir d, carpeta;
    auto e = entorno();
    e.insert("XDG_DATA_HOME", d.path() + "/data");
    e.insert("XDG_CONFIG_HOME", d.path() + "/config");
    e.insert("VORA_CARPETA_ELEGIDA", carpeta.path());
    QVERIFY(sembrar(d.path() + "/data", "2468"));
    const QString yo = QCoreApplication::applicationFilePath();
    const QString primera = correr(yo, {"--fase", "carpeta"}, nullptr, &e);
    QVERIFY2(primera.contains("carpeta=si"), qPrintable(primera));
    QVERIFY2(primera.contains("tema=light"), qPrintable(primera));
    // The page's copy, and the host's at close (one name when both fell in one second).
    const QStringList copias = QDir(carpeta.path()).entryList({"vora-taller-*.vora"}, QDir::Files, QDir::Name);
    QVERIFY2(copias.size() == 1 || copias.size() == 2, qPrintable(copias.join(' ')));
    QFile f(carpeta.path() + "/" + copias.last());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray cifrada = f.readAll();
    QVERIFY2(cifrada.contains("\"formato\":\"vora-copia-cifrada\""), cifrada.left(200).constData());
    for (const char* claro : {"Carla", "taller_ordenes", "Pantalla rota", "frase del taller"})
      QVERIFY2(!cifrada.contains(claro), claro);
    // Opened with the passphrase alone, as anyone restoring it would: it holds the
    // change made just before closing.
    {
      const QJsonObject sobre = QJsonDocument::fromJson(cifrada).object();
      const QByteArray sal = QByteArray::fromBase64(sobre["kdf"]["sal"].toString().toLatin1());
      const QByteArray frase = QString("frase del taller 🔑").toUtf8();
      QByteArray clave(32, '\0');
      QVERIFY(PKCS5_PBKDF2_HMAC(frase.constData(), static_cast<int>(frase.size()),
                                reinterpret_cast<const unsigned char*>(sal.constData()), static_cast<int>(sal.size()),
                                sobre["kdf"]["iteraciones"].toInt(), EVP_sha256(), 32,
                                reinterpret_cast<unsigned char*>(clave.data())) == 1);
      const auto comprimido = descifrarGcm(clave, QByteArray::fromBase64(sobre["cifrado"]["iv"].toString().toLatin1()),
                                           QByteArray::fromBase64(sobre["datos"].toString().toLatin1()));
      QVERIFY(comprimido);
      const auto claro = gunzip(*comprimido);
      QVERIFY(claro);
      QVERIFY2(claro->contains(R"("taller_theme":"\"light\"")"), claro->left(300).constData());
      QVERIFY(claro->contains("Carla Muestra"));
    }
    // A newer copy, damaged: one byte of its encrypted data changed. Named a second
    // after the whole one (a name from the future would be listed after the present).
    {
      QByteArray danada = cifrada;
      const qsizetype p = danada.indexOf("\"datos\":\"") + 30;
      danada[p] = danada[p] == 'A' ? 'B' : 'A';
      const QDateTime hecha = QDateTime::fromString(copias.last().mid(12, 15), "yyyyMMdd-HHmmss");
      QFile g(carpeta.path() + "/vora-taller-" + hecha.addSecs(1).toString("yyyyMMdd-HHmmss") + ".vora");
      QVERIFY(g.open(QIODevice::WriteOnly));
      g.write(danada);
    }
    // The orders go away; the whole copy brings them back.
    {
      Almacen a;
      QVERIFY(a.abrir(d.path() + "/data/com.vora.taller/almacen.sqlite3", limiteAlmacen(), nullptr));
      QCOMPARE(a.aplicar({QJsonObject{{"key", "taller_ordenes"}, {"op", "set"}, {"text", "[]"}}}),
               std::vector<bool>{true});
    }
    const QString segunda = correr(yo, {"--fase", "carpeta-restaurar"}, nullptr, &e);
    QVERIFY2(segunda.contains("mal=si"), qPrintable(segunda));
    QVERIFY2(segunda.contains("danada=si"), qPrintable(segunda));
    QVERIFY2(segunda.contains("reinicio=home"), qPrintable(segunda));
    Almacen a;
    QVERIFY(a.abrir(d.path() + "/data/com.vora.taller/almacen.sqlite3", limiteAlmacen(), nullptr));
    QVERIFY2(a.valores().at("taller_ordenes").contains("Carla Muestra"), "la orden volvió");
  }

  void laCopiaDelCierreTambienPoda() {
    QTemporaryDir d;
    auto e = entorno();
    e.insert("XDG_DATA_HOME", d.path() + "/data");
    QVERIFY(sembrar(d.path() + "/data"));
    const QString copias = d.path() + "/data/com.vora.taller/copias";
    QVERIFY(QDir().mkpath(copias));
    for (int i = 1; i <= 15; ++i) {
      QFile f(copias + QString("/vora-taller-202601%1-090000.json").arg(i, 2, 10, QChar('0')));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("{}");
    }
    const QString salida = correr(QCoreApplication::applicationFilePath(), {"--fase", "leer"}, nullptr, &e);
    QVERIFY2(salida.contains("cerrada=si"), qPrintable(salida));
    const QStringList quedan = QDir(copias).entryList({"vora-taller-*.json"}, QDir::Files, QDir::Name);
    QCOMPARE(quedan.size(), 15);
    QVERIFY2(!quedan.contains("vora-taller-20260101-090000.json"), qPrintable(quedan.join(' ')));
    QVERIFY2(!quedan.last().startsWith("vora-taller-202601"), qPrintable(quedan.last()));  // the close's own copy
  }

  void unaSenalDeTerminarCierraComoLaVentana() {
    // SIGTERM (a logout, a shutdown), SIGINT and SIGHUP close the window: every change
    // made before the signal is stored and is in a last backup written after it.
    const int rondas =
        qEnvironmentVariableIntValue("VORA_RONDAS_SENAL") > 0 ? qEnvironmentVariableIntValue("VORA_RONDAS_SENAL") : 3;
    const int senales[] = {SIGTERM, SIGINT, SIGHUP};
    int perdidas = 0;
    for (int ronda = 0; ronda < rondas; ++ronda) {
      QTemporaryDir d;
      auto e = entorno();
      e.insert("XDG_DATA_HOME", d.path() + "/data");
      QVERIFY(sembrar(d.path() + "/data"));
      QProcess p;
      QByteArray salida = empezarNotas(p, e);
      QVERIFY2(!salida.isEmpty(), "la fase no llegó a escribir");
      leerDurante(p, salida, 1000 + static_cast<int>(QRandomGenerator::global()->bounded(1000)));
      const qint64 senal = QDateTime::currentMSecsSinceEpoch();
      ::kill(static_cast<pid_t>(p.processId()), senales[ronda % 3]);
      QVERIFY(p.waitForFinished(15000));
      QCOMPARE(p.exitStatus(), QProcess::NormalExit);
      salida += p.readAllStandardOutput();
      // The last change the page made before the signal (100 ms of slack for the report).
      const int hecha = ultimaHasta(salida, senal - 100);
      QVERIFY2(hecha > 0, salida.right(600).constData());
      Almacen a;
      QVERIFY(a.abrir(d.path() + "/data/com.vora.taller/almacen.sqlite3", limiteAlmacen(), nullptr));
      const int guardada =
          QJsonDocument::fromJson(a.valores().at("taller_ordenes"))[0]["notas"].toString().mid(5).toInt();
      if (guardada < hecha) ++perdidas;
      QVERIFY2(guardada >= hecha, qPrintable(QString("guardada %1, hecha %2").arg(guardada).arg(hecha)));
      const QString copias = d.path() + "/data/com.vora.taller/copias";
      const QStringList hechas = QDir(copias).entryList({"vora-taller-*.json"}, QDir::Files, QDir::Name);
      QVERIFY(!hechas.isEmpty());
      QFile ultima(copias + "/" + hechas.last());
      QVERIFY(ultima.open(QIODevice::ReadOnly));
      QVERIFY2(ultima.readAll().contains("nota " + QByteArray::number(guardada)), "la última copia tiene lo último");
    }
    std::printf("rondas de señales: %d, con pérdida: %d\n", rondas, perdidas);
  }

  // The disk fills while the owner types; SIGTERM at once. What the store could not
  // keep waits beside it (in the room the program kept for it), and the next start,
  // with space again, takes it in: the last note typed before the signal is there.
  void unCierreConElDiscoLlenoNoPierdeLoUltimo() {
    if (::geteuid() != 0) QSKIP("hace falta montar un disco pequeño (root)");
    QTemporaryDir d;
    const QString datos = d.path() + "/data";
    QDir().mkpath(datos);
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=160m", "tmpfs", datos}) != 0)
      QSKIP("no se pudo montar un disco pequeño");
    struct Desmontar {
      QString ruta;
      ~Desmontar() { QProcess::execute("umount", {"-l", ruta}); }
    } desmontar{datos};
    auto e = entorno();
    e.insert("XDG_DATA_HOME", datos);
    QVERIFY(sembrar(datos));
    // The room a start keeps is there from the first start on.
    {
      Almacen a;
      QVERIFY(a.abrir(datos + "/com.vora.taller/almacen.sqlite3", limiteAlmacen(), nullptr));
      tomarPendientes(a);
    }
    QProcess p;
    QByteArray salida = empezarNotas(p, e);
    QVERIFY2(!salida.isEmpty(), "la fase no llegó a escribir");
    leerDurante(p, salida, 800);
    // Full: a file takes every byte left.
    {
      QFile relleno(datos + "/relleno");
      QVERIFY(relleno.open(QIODevice::WriteOnly));
      const QByteArray mega(1 << 20, 'r');
      while (relleno.write(mega) == mega.size() && relleno.flush()) {
      }
      const QByteArray poco(4096, 'r');
      while (relleno.write(poco) == poco.size() && relleno.flush()) {
      }
    }
    leerDurante(p, salida, 600);
    const qint64 senal = QDateTime::currentMSecsSinceEpoch();
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    salida += p.readAllStandardOutput();
    const int hecha = ultimaHasta(salida, senal - 100);
    QVERIFY2(hecha > 0, salida.right(600).constData());
    QVERIFY(QFile::remove(datos + "/relleno"));  // space again
    Almacen a;
    QVERIFY(a.abrir(datos + "/com.vora.taller/almacen.sqlite3", limiteAlmacen(), nullptr));
    const int antes = QJsonDocument::fromJson(a.valores().at("taller_ordenes"))[0]["notas"].toString().mid(5).toInt();
    tomarPendientes(a);
    const int guardada =
        QJsonDocument::fromJson(a.valores().at("taller_ordenes"))[0]["notas"].toString().mid(5).toInt();
    std::printf("disco lleno: en el almacén %d, tras lo pendiente %d, hecha %d\n", antes, guardada, hecha);
    QVERIFY2(guardada >= hecha, qPrintable(QString("guardada %1, hecha %2").arg(guardada).arg(hecha)));
    QVERIFY(antes < hecha);                                                      // the disk really refused them
    QVERIFY(!QFileInfo::exists(rutaPendientes(a.ruta())));                       // taken in: gone
    QCOMPARE(QFileInfo(rutaReserva(a.ruta())).size(), qint64(2 * 1024 * 1024));  // and the room kept again
  }

  // A logout or a shutdown ends every process of the session at once, the page's
  // too: the host writes the last backup from its store alone, and it holds the last
  // change the store kept.
  void unCierreDeSesionDejaLaUltimaCopia() {
    QTemporaryDir d;
    auto e = entorno();
    e.insert("XDG_DATA_HOME", d.path() + "/data");
    QVERIFY(sembrar(d.path() + "/data"));
    QProcess p;
    p.setChildProcessModifier([] { ::setpgid(0, 0); });  // a session's group of its own
    QByteArray salida = empezarNotas(p, e);
    QVERIFY2(!salida.isEmpty(), "la fase no llegó a escribir");
    leerDurante(p, salida, 700);
    const QString copias = d.path() + "/data/com.vora.taller/copias";
    const QStringList antes = QDir(copias).entryList({"vora-taller-*.json"}, QDir::Files, QDir::Name);
    ::kill(-static_cast<pid_t>(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(15000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    Almacen a;
    QVERIFY(a.abrir(d.path() + "/data/com.vora.taller/almacen.sqlite3", limiteAlmacen(), nullptr));
    const QString notas = QJsonDocument::fromJson(a.valores().at("taller_ordenes"))[0]["notas"].toString();
    QVERIFY2(notas.startsWith("nota "), qPrintable(notas));
    const QStringList hechas = QDir(copias).entryList({"vora-taller-*.json"}, QDir::Files, QDir::Name);
    QVERIFY2(hechas.size() > antes.size() || (!hechas.isEmpty() && hechas.last() != antes.value(antes.size() - 1)),
             qPrintable(hechas.join(' ')));
    // Named as the page names its backups, so the restore list and the pruning know it.
    QVERIFY2(QRegularExpression(R"(^vora-taller-\d{8}-\d{6}\.json$)").match(hechas.last()).hasMatch(),
             qPrintable(hechas.last()));
    QFile ultima(copias + "/" + hechas.last());
    QVERIFY(ultima.open(QIODevice::ReadOnly));
    const QByteArray texto = ultima.readAll();
    QVERIFY2(texto.startsWith(R"({"app":"taller","ver":1,"ts":)"), texto.left(60).constData());
    // The store's text inside the backup's (quoted again): "nota 57" ends at its quote.
    QVERIFY2(texto.contains(notas.toUtf8() + "\\\""), "la última copia tiene lo último que guardó el almacén");
  }

  void unSegundoArranqueDejaElAlmacenAlPrimero() {
    QTemporaryDir d;
    auto e = entorno();
    e.insert("XDG_DATA_HOME", d.path() + "/data");
    QVERIFY(sembrar(d.path() + "/data"));
    const QString almacen = d.path() + "/data/com.vora.taller/almacen.sqlite3";
    auto arrancar = [&](QProcess& p) {
      p.setProcessEnvironment(e);
      p.start(VORA_PROGRAMA, {});
      QVERIFY(p.waitForStarted());
    };
    QProcess primero;
    arrancar(primero);
    // Up once its store holds what the page wrote at start.
    QElapsedTimer reloj;
    reloj.start();
    while (!QFileInfo::exists(d.path() + "/data/com.vora.taller/vora.lock") && reloj.elapsed() < 20000)
      QTest::qWait(50);
    QTest::qWait(3000);
    const QDateTime antes = QFileInfo(almacen).lastModified();
    QProcess segundo;
    arrancar(segundo);
    QVERIFY2(segundo.waitForFinished(10000), "el segundo arranque termina solo");
    QCOMPARE(segundo.exitCode(), 0);
    QCOMPARE(primero.state(), QProcess::Running);
    QCOMPARE(QFileInfo(almacen).lastModified(), antes);
    // A lock left by a killed run does not block the next start.
    ::kill(static_cast<pid_t>(primero.processId()), SIGKILL);
    primero.waitForFinished();
    QProcess tercero;
    arrancar(tercero);
    QVERIFY2(!tercero.waitForFinished(4000), "arranca y sigue abierto");
    ::kill(static_cast<pid_t>(tercero.processId()), SIGTERM);
    QVERIFY(tercero.waitForFinished(15000));
    QCOMPARE(tercero.exitStatus(), QProcess::NormalExit);
  }

  // Started from the icon, a data folder that cannot be made is said in a box that
  // waits for the owner, not only in the error output.
  void unAlmacenQueNoSeAbreLoDiceYEspera() {
    QTemporaryDir d;
    QFile estorbo(d.path() + "/data");
    QVERIFY(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    // The lock beside the store is the first thing that cannot be made there.
    arrancaConFalloYEspera(d.path() + "/data", "Una parte de la ruta no es una carpeta");
  }

  // A lock that cannot be taken (a folder in its place) says so and leaves the store
  // alone: another copy may be using it, and two would overwrite each other.
  void unCandadoQueNoSeTomaNoAbreElAlmacen() {
    QTemporaryDir d;
    QVERIFY(sembrar(d.path() + "/data"));
    const QString almacen = d.path() + "/data/com.vora.taller/almacen.sqlite3";
    QVERIFY(QDir().mkpath(d.path() + "/data/com.vora.taller/vora.lock"));
    const QDateTime antes = QFileInfo(almacen).lastModified();
    const qint64 tamano = QFileInfo(almacen).size();
    arrancaConFalloYEspera(d.path() + "/data", "vora.lock");
    if (QTest::currentTestFailed()) return;
    QCOMPARE(QFileInfo(almacen).lastModified(), antes);
    QCOMPARE(QFileInfo(almacen).size(), tamano);
    QVERIFY(!QFileInfo::exists(almacen + "-wal"));
  }

  void sinPantallaNoArrancaYNoEscribeNada() {
    QTemporaryDir vacio;
    auto e = entorno();
    e.insert("XDG_DATA_HOME", vacio.path() + "/data");
    e.insert("QT_QPA_PLATFORM", "ninguna");
    int codigo = 0;
    const QString salida = correr(VORA_PROGRAMA, {}, &codigo, &e);
    QVERIFY2(salida.contains("error al iniciar VORA Dozezu: "), qPrintable(salida));
    QVERIFY(codigo != 0);
    QVERIFY(!QFileInfo::exists(vacio.path() + "/data"));
  }
};

int main(int argc, char* argv[]) {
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
  HostTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "host_test.moc"
