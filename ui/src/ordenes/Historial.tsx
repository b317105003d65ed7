// The order's history, newest first: when each thing happened, in core's words.
// Long histories show their newest entries and a button for the older ones.

import { useState } from 'preact/hooks';
import { ver } from '../core';

const PAGINA = 200;

export function Historial({ id }: { id: number }) {
  const [cuantos, setCuantos] = useState(PAGINA);
  const v = ver('ordenes/historial', { id, cuantos });
  if (!v) return null;
  return (
    <div class="historial">
      {v.eventos.length === 0 && <div class="nota-suave">Esta orden aún no tiene movimientos anotados.</div>}
      <ol class="historial-lista">
        {v.eventos.map((e, i) => (
          <li key={i} class="historial-evento">
            <span class="historial-fecha">{e.fecha}</span>
            <span class="historial-texto">{e.texto}</span>
          </li>
        ))}
      </ol>
      {v.mas > 0 && (
        <button class="boton-secundario chico" onClick={() => setCuantos((n) => n + PAGINA)}>
          Ver {Math.min(v.mas, PAGINA)} anteriores ({v.mas} en total)
        </button>
      )}
    </div>
  );
}
