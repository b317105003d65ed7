// Runs before the program's script is even read: inside the desktop program it
// asks the host for the store's bytes at once, so they arrive while the script
// and core are still loading (src/platform/almacen.ts takes the answer).
(function () {
  if (!(window.qt && window.qt.webChannelTransport)) return;
  window.__voraVolcado = new Promise(function (resolve, reject) {
    performance.mark('vora-volcado-pedido');
    var x = new XMLHttpRequest();
    x.open('GET', './almacen.bin');
    x.responseType = 'arraybuffer';
    x.onload = function () {
      performance.mark('vora-volcado');
      if (x.status === 200 || x.status === 0) resolve(new Uint8Array(x.response));
      else reject(new Error('almacén: ' + x.status));
    };
    x.onerror = function () {
      reject(new Error('no se pudo leer el almacén'));
    };
    x.send();
  });
})();
