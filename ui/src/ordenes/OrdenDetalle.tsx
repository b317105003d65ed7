// One order's working view: the state stepper, five tabs (summary, labour and
// parts, payments, notes, history) and a footer with the total, the balance, WhatsApp and
// the two receipts. Every change goes to core at once; there is no save step.

import { useState } from 'preact/hooks';
import { hecho, send, useVersion, ver, type VistaDetalle } from '../core';
import { avisarPorWA, imprimirEntrega, imprimirOrden } from '../documentos';
import { ElegirImpresora } from '../documentos/ElegirImpresora';
import { quitar } from './quitar';
import { preguntar } from '../platform/dialogs';
import { Icon } from '../shell/Icon';
import { inp, Modal } from '../shell/widgets';
import { Abonos } from './Abonos';
import { ElegirEtiqueta } from './ElegirEtiqueta';
import { EstadoStepper } from './EstadoStepper';
import { Historial } from './Historial';
import { LineasMO } from './LineasMO';
import { LineasRep } from './LineasRep';
import { Firmas } from './Firmas';
import { TiraDeFotos } from './Fotos';

type Tab = 'resumen' | 'trabajo' | 'pagos' | 'notas' | 'historial';

export function OrdenDetalle({
  id,
  onClose,
  abrir,
}: {
  id: number;
  onClose: () => void;
  abrir: (id: number) => void; // another order in its place (a warranty claim just opened)
}) {
  useVersion();
  const [tab, setTab] = useState<Tab>('resumen');
  // Each increment asks the labour section to open its add panel.
  const [pedirMO, setPedirMO] = useState(0);
  const [etiqueta, setEtiqueta] = useState(false);
  const v = ver('ordenes/detalle', { id });
  if (!v) return null;

  // A tab chosen by hand shows the labour section as it starts; the buttons that
  // lead to it ask for its add panel.
  const irA = (k: Tab) => {
    setTab(k);
    setPedirMO(0);
  };
  const agregar = () => {
    setTab('trabajo');
    setPedirMO((n) => n + 1);
  };
  const tabs: [Tab, string][] = [
    ['resumen', 'Resumen'],
    ['trabajo', 'Trabajo y repuestos'],
    ['pagos', v.tabPagos],
    ['notas', 'Notas'],
    ['historial', 'Historial'],
  ];

  return (
    <Modal
      title={v.titulo}
      sub={v.sub}
      maxWidth={640}
      onClose={onClose}
      // The device's tag, in the header: the footer's row is full beside the total.
      acciones={
        <button
          class="boton-secundario con-icono boton-etiqueta"
          title="Etiqueta para el equipo"
          onClick={() => setEtiqueta(true)}
        >
          <Icon name="printer" /> Etiqueta
        </button>
      }
      footer={<Pie v={v} pagar={() => irA('pagos')} />}
    >
      {etiqueta && <ElegirEtiqueta id={id} onCerrar={() => setEtiqueta(false)} />}
      <EstadoStepper v={v.stepper} elegir={(estado) => quitar('ordenes/estado', { id, estado })} />
      <div class="tabs" role="tablist">
        {tabs.map(([k, texto]) => (
          <button
            key={k}
            role="tab"
            aria-selected={tab === k}
            class={'tab' + (tab === k ? ' activa' : '')}
            onClick={() => irA(k)}
          >
            {texto}
          </button>
        ))}
      </div>
      {tab === 'resumen' && <Resumen v={v} agregar={agregar} abrir={abrir} />}
      {tab === 'trabajo' && (
        <div class="tab-trabajo">
          <h3 class="subtitulo">Mano de obra — ${v.mo.total}</h3>
          <LineasMO id={id} v={v.mo} pedido={pedirMO} />
          <h3 class="subtitulo">
            Repuestos — ${v.rep.total}
            {v.rep.ganancia !== null && <span class="verde"> · ganancia ${v.rep.ganancia}</span>}
          </h3>
          <LineasRep id={id} v={v.rep} />
          <button class="boton-primario boton-ancho" onClick={() => irA('resumen')}>
            ✓ Guardar y volver al resumen
          </button>
          <div class="nota-suave centrada">
            Los cambios se guardan solos al agregarlos — este botón te regresa al resumen actualizado.
          </div>
        </div>
      )}
      {tab === 'pagos' && <Abonos id={id} v={v.pagos} />}
      {tab === 'historial' && <Historial id={id} />}
      {tab === 'notas' && (
        <textarea
          class={inp + ' notas'}
          rows={5}
          placeholder="Notas técnicas internas: diagnóstico, repuesto pedido, acuerdos con el cliente…"
          value={v.notas}
          onInput={(e) => send('ordenes/notas', { id, texto: e.currentTarget.value })}
        />
      )}
    </Modal>
  );
}

// The device came back: a new order for it, linked to this one (asked first once the
// warranty is over).
function reclamar(id: number, abrir: (id: number) => void): void {
  let r = send('ordenes/garantia/reclamo', { id });
  if ('ok' in r && 'pregunta' in r.ok) {
    if (!preguntar(r.ok.pregunta)) return;
    r = send('ordenes/garantia/reclamo', { id, confirmado: true });
  }
  if ('ok' in r && 'abrir' in r.ok) abrir(r.ok.abrir);
}

function Resumen({ v, agregar, abrir }: { v: VistaDetalle; agregar: () => void; abrir: (id: number) => void }) {
  const r = v.resumen;
  return (
    <div class="resumen">
      <div class="caja-falla">
        <div>
          <b>Falla reportada:</b> <span class="texto-registro">{r.falla}</span>
        </div>
        {r.estadoFisico && (
          <div>
            <b>Estado al recibirlo:</b> <span class="texto-registro">{r.estadoFisico}</span>
          </div>
        )}
        {r.recibidoCon && (
          <div>
            <b>Recibido con:</b> <span class="texto-registro">{r.recibidoCon}</span>
          </div>
        )}
        <div class="hechos">
          {r.km && <span>{r.km}</span>}
          {r.clave && <span title="No se imprime en los recibos">{r.clave}</span>}
          {r.garantia && <span class="hecho-garantia">🛡️ {r.garantia}</span>}
          {r.reclamos && <span class="hecho-garantia">{r.reclamos}</span>}
          {v.tecnico && (
            <label class="hecho-tecnico">
              👷 Técnico:
              <select
                class="elegir-tecnico"
                value={v.tecnico.actual}
                onChange={(e) => send('ordenes/tecnico', { id: v.id, nombre: e.currentTarget.value })}
              >
                <option value="">—</option>
                {v.tecnico.opciones.map((t) => (
                  <option key={t} value={t}>
                    {t}
                  </option>
                ))}
              </select>
            </label>
          )}
          {r.reclamable && (
            <button class="boton-secundario chico" onClick={() => reclamar(v.id, abrir)}>
              🛡️ Reclamo de garantía
            </button>
          )}
          <label class={'hecho-promesa' + (r.vencida ? ' vencida' : '')}>
            📅 Entrega prometida:
            {/* Stored once the owner leaves the field (or presses Enter) with a whole
                date: the field fills its year digit by digit, and those are no dates.
                A field that opens with the order is not the one to type into. */}
            <input
              key={r.promesa}
              type="date"
              class="fecha-promesa"
              data-sin-foco
              defaultValue={r.promesa}
              onKeyDown={(e) => e.key === 'Enter' && e.currentTarget.blur()}
              onBlur={(e) => {
                const campo = e.currentTarget;
                const fecha = campo.validity.badInput ? null : campo.value;
                if (fecha === r.promesa) return;
                if (fecha === null || !hecho('ordenes/promesa', { id: v.id, fecha })) campo.value = r.promesa;
              }}
            />
            {r.vencida && ' ⚠ vencida'}
          </label>
        </div>
        {r.aprobacion && (
          <div class={'aprobacion' + (r.aprobacion.esperando ? ' esperando' : '')} role="status">
            <span>{r.aprobacion.linea}</span>
            {r.aprobacion.esperando && (
              <span class="botones-aprobacion">
                <button
                  class="boton-secundario chico"
                  onClick={() => send('ordenes/aprobacion', { id: v.id, aprobo: true })}
                >
                  ✓ Aprobó
                </button>
                <button
                  class="boton-secundario chico"
                  onClick={() => send('ordenes/aprobacion', { id: v.id, aprobo: false })}
                >
                  ✕ No aprobó
                </button>
              </span>
            )}
          </div>
        )}
        <TiraDeFotos id={v.id} fotos={r.fotos} grandes={r.grandes} libres={r.fotosLibres} />
        <Firmas id={v.id} firmas={r.firmas} />
      </div>
      <div class="encabezado-linea">
        <h3 class="subtitulo">Lo realizado en esta orden</h3>
        <button class="boton-secundario con-icono chico" onClick={agregar}>
          <Icon name="plus" /> Agregar
        </button>
      </div>
      {r.vacio ? (
        <div class="caja-vacia">
          Aún no se han cargado trabajos ni repuestos.
          <button class="boton-secundario chico" onClick={agregar}>
            Cargar el primer trabajo
          </button>
        </div>
      ) : (
        <div class="tabla-lineas">
          {r.mo.length > 0 && <div class="cabeza-tabla acento">MANO DE OBRA</div>}
          {r.mo.map((l, i) => (
            <div key={'m' + i} class="renglon">
              <Icon name="wrench" /> <span class="renglon-texto">{l.desc}</span>
              <span class="renglon-monto">${l.precio}</span>
            </div>
          ))}
          {r.rep.length > 0 && <div class="cabeza-tabla calida">REPUESTOS</div>}
          {r.rep.map((l, i) => (
            <div key={'r' + i} class="renglon">
              <Icon name="cog" /> <span class="renglon-texto">{l.texto}</span>
              <span class="renglon-monto">${l.precio}</span>
            </div>
          ))}
          <div class="renglon total-lineas">
            <span class="renglon-texto">
              Mano de obra ${r.moTotal}
              {r.repTotal !== null && ` · Repuestos $${r.repTotal}`}
              {r.ganancia !== null && <span class="verde"> (+${r.ganancia} de ganancia)</span>}
            </span>
            <button class="enlace" onClick={agregar}>
              Editar →
            </button>
          </div>
        </div>
      )}
      {r.pagos.length > 0 && (
        <>
          <h3 class="subtitulo">Pagos recibidos</h3>
          <div class="chips-pagos">
            {r.pagos.map((p, i) => (
              <span key={i} class="chip-pago">
                {p}
              </span>
            ))}
          </div>
        </>
      )}
      {r.notas !== '' && (
        <>
          <h3 class="subtitulo">Notas</h3>
          <div class="notas-texto">{r.notas}</div>
        </>
      )}
    </div>
  );
}

function Pie({ v, pagar }: { v: VistaDetalle; pagar: () => void }) {
  return (
    <div class="pie-detalle">
      <div class="pie-cifras">
        {/* The amount in bolivars sits under the total: the buttons keep the room beside them. */}
        <div class="pie-montos">
          <span class="pie-total">${v.total}</span>
          <span class="pie-bs">Bs {v.bs}</span>
        </div>
        {v.debe !== null ? (
          <button class="boton-debe" title="Registrar un abono" onClick={pagar}>
            debe ${v.debe} · abonar →
          </button>
        ) : v.sinCargos ? (
          <span class="chip-sin-cargos">sin cargos</span>
        ) : (
          <span class="chip-pagado">pagado ✓</span>
        )}
      </div>
      <div class="pie-botones">
        <button class="boton-wa con-icono" onClick={() => avisarPorWA(v.id)}>
          <Icon name="whatsapp" /> WhatsApp
        </button>
        <button class="boton-secundario con-icono" title="Comprobante de recepción" onClick={() => imprimirOrden(v.id)}>
          <Icon name="printer" /> Comprobante
        </button>
        <button class="boton-secundario con-icono" title="Recibo de servicio" onClick={() => imprimirEntrega(v.id)}>
          <Icon name="printer" /> Recibo
        </button>
        <ElegirImpresora tipo="recibo" />
      </div>
    </div>
  );
}
