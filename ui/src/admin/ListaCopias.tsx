// The list of copies to restore from: the newest first, then the older ones kept
// under their day or month, each row with its time to the second and what is known
// of it (orders, size, a copy made with another passphrase). Core groups and words it.

import type { ComponentChildren } from 'preact';
import type { GrupoCopias } from '../core';

export function ListaCopias({
  grupos,
  boton,
  elegida,
}: {
  grupos: GrupoCopias[];
  boton: (nombre: string) => ComponentChildren;
  elegida?: string | null;
}) {
  return (
    <>
      {grupos.map((g) => (
        <div key={g.titulo + g.filas[0]?.nombre}>
          {g.titulo && <div class="copias-grupo">{g.titulo}</div>}
          <ul class="copias-lista">
            {g.filas.map((c) => (
              <li key={c.nombre} class={c.nombre === elegida ? 'elegida' : ''}>
                <span class="copia-textos">
                  <span>{c.etiqueta}</span>
                  {(c.detalle || c.otraFrase) && (
                    <span class="copia-detalle">
                      {c.detalle}
                      {c.otraFrase && (
                        <b class="copia-otra">{(c.detalle ? ' · ' : '') + 'hecha con otra contraseña'}</b>
                      )}
                    </span>
                  )}
                </span>
                {boton(c.nombre)}
              </li>
            ))}
          </ul>
        </div>
      ))}
    </>
  );
}
