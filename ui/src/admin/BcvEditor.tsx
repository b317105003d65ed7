// The exchange rate's editor: its own save step, and a saved state for 1800 ms.

import { useEffect, useRef, useState } from 'preact/hooks';
import { ver } from '../core';

const GUARDADA_MS = 1800;

export function BcvEditor({ actual }: { actual: string }) {
  const [texto, setTexto] = useState(actual);
  const [guardada, setGuardada] = useState(false);
  const reloj = useRef<ReturnType<typeof setTimeout>>();
  useEffect(() => () => clearTimeout(reloj.current), []);

  const estado = ver('admin/tasa/estado', { texto, recienGuardada: guardada });
  const guardar = () => {
    const r = ver('admin/tasa/guardar', { texto });
    setTexto(r.texto);
    if (!r.guardada) return;
    setGuardada(true);
    clearTimeout(reloj.current);
    reloj.current = setTimeout(() => setGuardada(false), GUARDADA_MS);
  };

  return (
    <div class="bcv-editor">
      <div class="bcv-titulo">💱 Tasa BCV (Bs por $)</div>
      <div class="bcv-fila">
        <span>Bs</span>
        <input
          class="inp bcv-campo"
          inputMode="decimal"
          aria-label="Tasa BCV"
          value={texto}
          onInput={(e) => {
            setTexto(e.currentTarget.value);
            setGuardada(false);
          }}
          onKeyDown={(e) => e.key === 'Enter' && guardar()}
        />
        <span>/ $</span>
      </div>
      <button class={'bcv-boton ' + estado} disabled={estado === 'sinCambios'} onClick={guardar}>
        {estado === 'guardada' ? '✓ Tasa guardada' : estado === 'guardar' ? 'Guardar tasa' : 'Sin cambios'}
      </button>
      <p class="bcv-nota">Al guardar, todos los precios en Bs se recalculan.</p>
    </div>
  );
}
