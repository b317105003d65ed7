// What the end-to-end tests drive that no screen offers yet. Installed only when a
// fake host is present (tests), never in the program.

import { render } from 'preact';
import { imprimirCierre } from './documentos';
import { comprimirImg } from './ordenes/foto';
import { vaciarAlmacen } from './platform/almacen';
import { comprimir, descomprimir } from './platform/cripto';
import { imprimir } from './platform/print';
import { Modal } from './shell/widgets';

export function pruebas() {
  const capa = document.body.appendChild(document.createElement('div'));
  capa.style.cssText = 'position:fixed;top:0;right:0;width:600px;max-height:100vh;overflow:auto;z-index:50';
  return {
    comprimirImg,
    vaciarAlmacen,
    // A copy that inflates without end, as an envelope's data would hold it.
    inflarHasta: async (ceros: number, maximo: number) => {
      const gz = await comprimir(new Uint8Array(ceros));
      try {
        return `${gz.length} → ${(await descomprimir(gz, maximo)).length}`;
      } catch (e) {
        return `${gz.length} → ${e instanceof Error ? e.message : String(e)}`;
      }
    },
    // The daily closing prints its receipt; until it lands the tests ask for it here.
    imprimirCierre,
    imprimir: (t: string) => imprimir(<p>{t}</p>),
    dialogoLargo: () =>
      render(
        <Modal
          title="Un diálogo largo"
          sub="con mucho contenido"
          onClose={() => render(null, capa)}
          footer={<button>Listo</button>}
        >
          {Array.from({ length: 80 }, (_, i) => (
            <p key={i}>Línea {i + 1}</p>
          ))}
        </Modal>,
        capa,
      ),
  };
}
