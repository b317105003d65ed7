// The phases over the window and its screens: papers, photos, links, customers and parts, the money screens and
// reports.

#include "del_programa.h"
#include "fases_internas.h"

namespace vora::host::prueba {

namespace {

// Addresses the program hands to the system, recorded instead of opened.
class Entregas : public QObject {
  Q_OBJECT
 public:
  QStringList lista;
 public slots:
  void tomar(const QUrl& url) { lista << url.toString(); }
};

void faseEtiqueta([[maybe_unused]] Ventana& ventana, [[maybe_unused]] QWebEngineView* v) {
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
}

void faseImprimir([[maybe_unused]] Ventana& ventana, [[maybe_unused]] QWebEngineView* v) {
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
}

void faseFoto([[maybe_unused]] Ventana& ventana, [[maybe_unused]] QWebEngineView* v) {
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
}

void faseEnlaces([[maybe_unused]] Ventana& ventana, [[maybe_unused]] QWebEngineView* v) {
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
  std::printf("tras en blanco=%s\n", qPrintable(esperarJs(v, "document.querySelector('#root') ? location.href : ''")));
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
}

void faseClientesYRepuestos([[maybe_unused]] Ventana& ventana, [[maybe_unused]] QWebEngineView* v) {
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
}

void faseCaja([[maybe_unused]] Ventana& ventana, [[maybe_unused]] QWebEngineView* v) {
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
  std::printf(
      "inicio=%s\n",
      qPrintable(esperarJs(v, "[...document.querySelectorAll('.cifra-grande')].map((e) => e.textContent).join(' ')")));
  std::printf("llego=%s\n",
              qPrintable(esperarJs(v, "String(window.__n) + ' ' + (window.__visto ?? '').slice(0, 300)")));
  QTest::qWait(1500);
  std::printf("cierres=%s\n", ventana.almacen().valores().count("taller_cierres")
                                  ? ventana.almacen().valores().at("taller_cierres").constData()
                                  : "ninguno");
}

void faseReportes([[maybe_unused]] Ventana& ventana, [[maybe_unused]] QWebEngineView* v) {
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
}

}  // namespace

void fasesDeVentana(Fases& f) {
  f["etiqueta"] = faseEtiqueta;
  f["imprimir"] = faseImprimir;
  f["foto"] = faseFoto;
  f["enlaces"] = faseEnlaces;
  f["clientes-y-repuestos"] = faseClientesYRepuestos;
  f["caja"] = faseCaja;
  f["reportes"] = faseReportes;
}

}  // namespace vora::host::prueba

#include "fases_ventana.moc"
