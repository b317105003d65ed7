// Which paper the device's tag goes on: the 62 × 29 mm label roll or the receipt roll.

import { imprimirEtiqueta } from '../documentos';
import { ElegirImpresora } from '../documentos/ElegirImpresora';
import { Modal } from '../shell/widgets';

export function ElegirEtiqueta({ id, onCerrar }: { id: number; onCerrar: () => void }) {
  const imprimir = (papel: '62x29' | '76') => {
    imprimirEtiqueta(id, papel);
    onCerrar();
  };
  return (
    <Modal title="Etiqueta para el equipo" sub="Pégala en el equipo o en sus llaves." maxWidth={420} onClose={onCerrar}>
      <div class="etiqueta-papeles">
        <button class="boton-primario" onClick={() => imprimir('62x29')}>
          Etiqueta 62 × 29 mm
        </button>
        <button class="boton-secundario" onClick={() => imprimir('76')}>
          Rollo de 76 mm
        </button>
      </div>
      <ElegirImpresora tipo="etiqueta" />
    </Modal>
  );
}
