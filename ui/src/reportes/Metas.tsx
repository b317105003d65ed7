// Break-even and goals, under the reports: the fixed costs, the break-even with the
// margin it uses, the sales a profit needs, and the price traffic light's thresholds.

import { send, type VistaMetas } from '../core';
import { AvisoMonto, Badge, Card, EntradaNumero, inp } from '../shell/widgets';

export function Metas({ m, meta, onMeta }: { m: VistaMetas; meta: string; onMeta: (t: string) => void }) {
  return (
    <div class="metas">
      <h2 class="metas-titulo">🎯 Punto de equilibrio y metas</h2>
      <div class="reportes-par">
        <Card class="reporte-tarjeta">
          <div class="reporte-titulo">
            <span>📌 Costos fijos mensuales</span>
            <Badge color="#C69749">{m.fijos}</Badge>
          </div>
          <p class="reporte-sub">
            Se toman de tus <b>gastos fijos</b> (pantalla Gastos). Edítalos allí y aquí se actualiza el punto de
            equilibrio.
          </p>
        </Card>
        <Card class="reporte-tarjeta">
          <div class="reporte-titulo">
            <span>⚖️ Punto de equilibrio</span>
            <span class="margen-campo">
              Margen
              <EntradaNumero
                class={inp}
                aria-label="Margen"
                valor={m.campoMargen}
                onTexto={(texto) => send('reportes/margen', { texto })}
              />
              %
            </span>
          </div>
          {m.usarReal && (
            <button class="boton-secundario usar-real" onClick={() => send('reportes/margen', { texto: '' })}>
              {m.usarReal}
            </button>
          )}
          {m.estado === 'equilibrio' ? (
            <>
              <div>
                <span class="equilibrio">{m.equilibrio}</span>
                <span class="reporte-sub">{m.equilibrioBs}</span>
              </div>
              <div class="reporte-sub">Vender esto al mes cubre tus costos (ni ganas ni pierdes).</div>
              <div class="cobertura" aria-hidden="true">
                <i class={m.cubierto ? 'cubierto' : ''} style={{ width: m.cobertura + '%' }} />
              </div>
              <div class={m.cubierto ? 'monto-pos' : 'reporte-sub'}>{m.mensaje}</div>
            </>
          ) : (
            <div class={m.estado === 'margenCero' ? 'monto-neg' : 'reporte-sub'}>{m.mensaje}</div>
          )}
        </Card>
        <Card class="reporte-tarjeta">
          <div class="reporte-titulo">💰 ¿Cuánto quieres ganar?</div>
          <label class="campo">
            <span class="lab">Ganancia que quieres al mes ($)</span>
            <EntradaNumero
              class={inp}
              placeholder="Ej: 500"
              aria-label="Ganancia que quieres al mes ($)"
              valor={meta}
              onTexto={onMeta}
            />
            <AvisoMonto texto={meta} conComa={true} />
          </label>
          {m.meta && (
            <div class="metas-cifras">
              <div>
                <div class="reporte-sub">Debes vender al mes</div>
                <b class="metas-valor">{m.meta.mensual}</b>
              </div>
              <div>
                <div class="reporte-sub">{m.meta.diariaLabel}</div>
                <b class="metas-valor acento">{m.meta.diaria}</b>
              </div>
            </div>
          )}
          {m.sinMargenParaMeta && (
            <div class="reporte-sub">Primero define tu margen (arriba) para calcular la meta.</div>
          )}
        </Card>
        <Card class="reporte-tarjeta">
          <div class="reporte-titulo">🚦 Semáforo de precios</div>
          <p class="reporte-sub">Umbrales de margen bruto para el chip al ponerle precio a un producto.</p>
          <div class="umbrales">
            <label class="campo">
              <span class="lab">🟡 Amarillo desde</span>
              <EntradaNumero
                class={inp}
                aria-label="Amarillo desde"
                valor={String(m.amarillo)}
                onTexto={(texto) => send('reportes/umbral', { campo: 'amarillo', texto })}
              />
            </label>
            <label class="campo">
              <span class="lab">🟢 Verde desde</span>
              <EntradaNumero
                class={inp}
                aria-label="Verde desde"
                valor={String(m.verde)}
                onTexto={(texto) => send('reportes/umbral', { campo: 'verde', texto })}
              />
            </label>
          </div>
          <div class="reporte-sub">{m.leyenda}</div>
        </Card>
      </div>
    </div>
  );
}
