// The order's history, newest first: when each thing happened, in core's words.
// Long histories show their newest entries and a button for the older ones.

import { useState } from 'preact/hooks';
import { ver } from '../core';

export function Historial({ id }: { id: number }) {
  // 0: the first page, as long as core makes it.
  const [cuantos, setCuantos] = useState(0);
  const v = ver('ordenes/historial', { id, cuantos });
  if (!v) return null;
  const { verMas } = v;
  return (
    <div class="historial">
      {v.vacio && <div class="nota-suave">{v.vacio}</div>}
      <ol class="historial-lista">
        {v.eventos.map((e, i) => (
          <li key={i} class="historial-evento">
            <span class="historial-fecha">{e.fecha}</span>
            <span class="historial-texto">{e.texto}</span>
          </li>
        ))}
      </ol>
      {verMas && (
        <button class="boton-secundario chico" onClick={() => setCuantos(verMas.cuantos)}>
          {verMas.texto}
        </button>
      )}
    </div>
  );
}
