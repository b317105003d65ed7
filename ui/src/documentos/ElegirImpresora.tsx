// "Elegir impresora…": beside the print buttons when a printer is chosen for that paper
// (which then prints without asking). Pressed, the next paper asked for opens the
// system's dialog, for that once.

import { useEffect, useState } from 'preact/hooks';
import { dialogoPedido, impresoras, oirDialogo, pedirDialogo, type TipoPapel } from '../platform/print';

export function ElegirImpresora({ tipo }: { tipo: TipoPapel }) {
  const [elegida, setElegida] = useState('');
  const [pedido, setPedido] = useState(dialogoPedido());
  useEffect(() => {
    let vivo = true;
    void impresoras().then((l) => vivo && setElegida((tipo === 'etiqueta' ? l?.etiquetas : l?.recibos) ?? ''));
    const dejar = oirDialogo(setPedido);
    return () => {
      vivo = false;
      dejar();
    };
  }, [tipo]);
  if (!elegida) return null;
  return (
    <button
      class={'enlace elegir-impresora' + (pedido ? ' pedido' : '')}
      aria-pressed={pedido}
      title={pedido ? 'El próximo papel abre el diálogo de impresión' : `Imprime en ${elegida}`}
      onClick={() => pedirDialogo(!pedido)}
    >
      {pedido ? 'Elegir impresora ✓' : 'Elegir impresora…'}
    </button>
  );
}
