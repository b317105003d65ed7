// The six states as a row of steps: done ones filled, the current one larger with
// a halo, the rest grey. Any step can be chosen; the button moves one forward.

import { Fragment } from 'preact';
import type { VistaDetalle } from '../core';

export function EstadoStepper({ v, elegir }: { v: VistaDetalle['stepper']; elegir: (estado: string) => void }) {
  return (
    <div class="stepper">
      <div class="stepper-pasos">
        {v.pasos.map((p, i) => (
          <Fragment key={p.key}>
            {i > 0 && <span class="stepper-conector" style={p.conector ? { background: p.conector } : undefined} />}
            <button
              class={'stepper-paso ' + p.como}
              title={p.label}
              aria-label={p.label}
              aria-current={p.como === 'actual' ? 'step' : undefined}
              style={
                p.como === 'pendiente'
                  ? undefined
                  : {
                      background: p.color,
                      ...(p.como === 'actual' && { boxShadow: `0 0 0 2px ${p.color}, 0 0 0 6px ${p.color}22` }),
                    }
              }
              onClick={() => elegir(p.key)}
            />
          </Fragment>
        ))}
      </div>
      <div class="stepper-pie">
        <span class="badge" style={{ color: v.color, background: v.color + '22', border: `1px solid ${v.color}55` }}>
          {v.label}
        </span>
        <span class="stepper-paso-texto">{v.paso}</span>
        {v.avanzar && (
          <button class="boton-secundario chico stepper-avanzar" onClick={() => elegir(v.avanzar!.key)}>
            {v.avanzar.texto}
          </button>
        )}
      </div>
    </div>
  );
}
