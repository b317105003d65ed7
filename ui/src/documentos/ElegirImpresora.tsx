// "Elegir impresora…": beside a print button when a printer is chosen for that paper
// (which then prints without asking), the system's dialog for a one-off.

import { useEffect, useState } from 'preact/hooks';
import { impresoras, type TipoPapel } from '../platform/print';

export function ElegirImpresora({ tipo, onElegir }: { tipo: TipoPapel; onElegir: () => void }) {
  const [elegida, setElegida] = useState('');
  useEffect(() => {
    let vivo = true;
    void impresoras().then((l) => vivo && setElegida((tipo === 'etiqueta' ? l?.etiquetas : l?.recibos) ?? ''));
    return () => {
      vivo = false;
    };
  }, [tipo]);
  if (!elegida) return null;
  return (
    <button class="enlace elegir-impresora" title={`Imprime en ${elegida}`} onClick={onElegir}>
      Elegir impresora…
    </button>
  );
}
