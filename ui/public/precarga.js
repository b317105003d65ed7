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
  performance.mark('vora-volcado-pedido');
  window.__voraVolcado = bytes('./almacen.bin', 'vora-volcado', 'el almacén').then(function (b) {
    return new Uint8Array(b);
  });
})();
