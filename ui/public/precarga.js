// Runs before the program's script is even read. It fetches core's WebAssembly
// bytes and starts compiling them, and inside the desktop program it asks the host
// for the store's bytes: both arrive while the script is still loading
// (src/core.ts and src/platform/almacen.ts take the answers).
(function () {
  function bytes(url, marca, que) {
    return new Promise(function (resolve, reject) {
      var x = new XMLHttpRequest();
      x.open('GET', url);
      x.responseType = 'arraybuffer';
      x.onload = function () {
        performance.mark(marca);
        if (x.status === 200 || x.status === 0) resolve(x.response);
        else reject(new Error(que + ': ' + x.status));
      };
      x.onerror = function () {
        reject(new Error('no se pudo leer ' + que));
      };
      x.send();
    });
  }
  if (window.WebAssembly && WebAssembly.compile) {
    window.__voraNucleo = bytes('./vora_core.wasm', 'vora-nucleo-bytes', 'el núcleo').then(function (b) {
      return WebAssembly.compile(b);
    });
    // A failure is reported by whoever waits for it, once the page is up.
    window.__voraNucleo.catch(function () {});
  }
  if (!(window.qt && window.qt.webChannelTransport)) return;
  // The store's bytes come in pieces ("/almacen.bin?desde=N"): the first 8 bytes of
  // the whole say how many follow them. Once the first piece has said it, the next
  // few are asked for at once, and one more each time src/core.ts takes one to copy
  // into core's memory: a store of gigabytes never waits here whole.
  var EN_CAMINO = 4;
  // The size of the host's pieces (host/volcado.h): the next few are asked for with
  // the first, before it says the length, so that core can read each piece while
  // the following ones are already on their way. The first piece's own size is what
  // counts; guesses at other places are let go.
  var PIEZA = 16 << 20;
  var piezas = {};
  var largo = 0; // of each piece (the first one's)
  var total = 0; // of the whole, header included
  function pedir(desde) {
    if (piezas[desde] || (total && desde >= total)) return;
    var marca = desde === 0 ? 'vora-volcado' : 'vora-volcado-pieza';
    piezas[desde] = bytes('./almacen.bin?desde=' + desde, marca, 'el almacén').then(function (b) {
      var p = new Uint8Array(b);
      if (desde === 0 && p.length >= 8) {
        total = 8 + p[0] + p[1] * 256 + p[2] * 65536 + p[3] * 16777216 + p[4] * 4294967296;
        largo = p.length;
        for (var k in piezas) if (k > 0 && (largo !== PIEZA || k >= total)) delete piezas[k];
        for (var i = 1; largo > 0 && i <= EN_CAMINO; i++) pedir(i * largo);
      }
      return p;
    });
    piezas[desde].catch(function () {});
  }
  window.__voraPieza = function (desde) {
    pedir(desde);
    var p = piezas[desde];
    delete piezas[desde];
    if (desde > 0 && largo > 0) pedir(desde + EN_CAMINO * largo);
    return p;
  };
  // The first screen kept with the last batch, drawn while core reads the store
  // (src/main.tsx); none on a first start or after a change the host made itself.
  window.__voraPortada = new Promise(function (resolve) {
    var x = new XMLHttpRequest();
    x.open('GET', './portada.json');
    x.responseType = 'json';
    x.onload = function () {
      resolve(x.status === 200 || x.status === 0 ? x.response : null);
    };
    x.onerror = function () {
      resolve(null);
    };
    x.send();
  });
  performance.mark('vora-volcado-pedido');
  pedir(0);
  for (var i = 1; i <= EN_CAMINO; i++) pedir(i * PIEZA);
  window.__voraVolcado = window.__voraPieza(0);
})();
