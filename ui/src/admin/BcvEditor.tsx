// The exchange rate's editor: its own save step, and a saved state for 1800 ms;
// the day of the rate in use, and the rates of the last 400 days.

import { useEffect, useRef, useState } from 'preact/hooks';
import { ver, type VistaAdmin } from '../core';
import { pedidaLaTasa } from '../shell/LineaTasa';

const GUARDADA_MS = 1800;

export function BcvEditor({ v }: { v: VistaAdmin }) {
  const [texto, setTexto] = useState(v.bcv);
  const [guardada, setGuardada] = useState(false);
  const reloj = useRef<ReturnType<typeof setTimeout>>();
  const campo = useRef<HTMLInputElement>(null);
  useEffect(() => () => clearTimeout(reloj.current), []);
  // Opened from the line that says the rate is behind: straight to the field.
  useEffect(() => {
    if (!pedidaLaTasa() || !campo.current) return;
    campo.current.scrollIntoView({ block: 'center' });
    campo.current.focus();
    campo.current.select();
  }, []);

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
      <div class={'bcv-fecha' + (v.tasa.atrasada ? ' atrasada' : '')}>{v.tasa.texto}</div>
      <div class="bcv-fila">
        <span>Bs</span>
        <input
          ref={campo}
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
      {v.tasas.length > 0 && (
        <details class="bcv-tasas">
          <summary>Tasas de los últimos días ({v.tasas.length})</summary>
          <table>
            <tbody>
              {v.tasas.map((t) => (
                <tr key={t.fecha}>
                  <td>{t.fecha}</td>
                  <td class="cifra">Bs {t.tasa}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </details>
      )}
    </div>
  );
}
