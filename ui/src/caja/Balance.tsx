// The balance of today or this month, and the day's closing. The same screen for
// "Balance" (opens on this month) and "Cierre del día" (opens on today); every
// figure comes from core.

import { useEffect, useState } from 'preact/hooks';
import { send, useVersion, ver } from '../core';
import { imprimirCierre, imprimirCierreGuardado } from '../documentos';
import { ElegirImpresora } from '../documentos/ElegirImpresora';
import { Icon } from '../shell/Icon';
import { Card, CostField, H } from '../shell/widgets';
import type { Contado, DiferenciaCaja } from '../core';
import './caja.css';

export function Balance({ pantalla }: { pantalla: 'balance' | 'cierre' }) {
  useVersion();
  const [periodo, setPeriodo] = useState<'hoy' | 'mes'>(pantalla === 'cierre' ? 'hoy' : 'mes');
  // Read once, when the screen opens; set after generating.
  const [generado, setGenerado] = useState(() => ver('balance/abrir', {}));
  const [, setReloj] = useState(0);
  // The drawer as counted, kept with the day's closing; it starts from today's kept one.
  const [contado, setContado] = useState<Contado>(() => {
    const c = ver('balance/contado', {});
    return { contadoUsd: c.usd, contadoBs: c.bs };
  });
  const v = ver('balance/vista', { periodo });
  // Past midnight the screen moves to the new day by itself, and nothing is printed
  // or generated from the figures of a day that is over.
  const alDia = () => ver('balance/desde', { periodo }) === v.desde;
  useEffect(() => {
    const t = setInterval(() => {
      if (!alDia()) setReloj((n) => n + 1);
    }, 15000);
    return () => clearInterval(t);
  });

  const generar = () => {
    send('balance/cierre', contado);
    setGenerado(true);
  };

  return (
    <section class="pantalla balance" data-screen={pantalla}>
      <div class="balance-cabecera">
        <H
          title={pantalla === 'cierre' ? 'Cierre del día' : 'Balance'}
          sub="La radiografía del taller: cuánto es mano de obra, cuánto repuestos y cuánto te queda."
        />
        <div class="periodos" role="tablist">
          {(['hoy', 'mes'] as const).map((p) => (
            <button
              key={p}
              role="tab"
              aria-selected={periodo === p}
              class={'periodo' + (periodo === p ? ' activo' : '')}
              onClick={() => setPeriodo(p)}
            >
              {p === 'hoy' ? 'Hoy' : 'Este mes'}
            </button>
          ))}
        </div>
      </div>

      <Card class="caja-tarjeta">
        <div class="balance-fecha">{v.fecha}</div>
        <div class="balance-titulo">{v.titulo}</div>
        <Fila label="Mano de obra" valor={v.mo} />
        <Fila label="Repuestos (venta)" valor={v.rep} />
        <Fila label="Costo de esos repuestos" valor={v.costoRep} clase="monto-neg" />
        <Fila label="Ganancia en repuestos" valor={v.gananciaRep} clase="monto-pos" />
        <Fila label="Gastos del período" valor={v.gastos} clase="monto-neg" />
        <div class="neta">
          <span>Ganancia neta</span>
          <b class={v.netaNegativa ? 'monto-neg' : 'monto-pos'}>{v.neta}</b>
        </div>
        {periodo === 'hoy' && (
          <>
            <button class={'boton-ancho ' + (generado ? 'cierre-hecho' : 'boton-primario')} onClick={generar}>
              {generado ? '✓ Cierre de hoy generado — actualizar' : '✓ Generar cierre del día'}
            </button>
            {generado && (
              <div class="caja-nota centro">
                Guardado en este equipo. Si registras más ventas hoy, vuelve a generarlo.
              </div>
            )}
          </>
        )}
        <button
          class="boton-secundario boton-ancho"
          onClick={() => imprimirCierre(periodo === 'hoy' ? { periodo, ...contado } : { periodo })}
        >
          <Icon name="printer" /> Imprimir cierre
        </button>
        <ElegirImpresora tipo="recibo" />
      </Card>

      {periodo === 'hoy' && <ArqueoDeCaja contado={contado} cambiar={setContado} />}

      <Card class="caja-tarjeta">
        <div class="balance-titulo">Mezcla de la venta</div>
        <div class="mezcla" aria-hidden="true">
          <div class="mezcla-mo" title="Mano de obra" style={{ width: v.pctMO + '%' }} />
          <div class="mezcla-rep" title="Repuestos" style={{ width: 100 - v.pctMO + '%' }} />
        </div>
        <div class="mezcla-leyendas">
          <span>{v.leyendaMO}</span>
          <span>{v.leyendaRep}</span>
        </div>
        <Fila label="Cobrado en el período" valor={v.cobrado} clase="monto-pos" />
        {v.porMetodo.map((m) => (
          <Fila key={m.name} label={'\u00a0\u00a0\u00a0' + m.name} valor={m.monto} />
        ))}
        <Fila label="Pendiente por cobrar (todas)" valor={v.pendiente} clase="monto-ambar" />
        <Fila label="Órdenes en curso" valor={String(v.enCurso)} />
      </Card>

      {pantalla === 'cierre' && <CierresGuardados />}
    </section>
  );
}

// Today's money by method in the currency it came in (bolivars at each payment's own
// rate, as the bank shows them), what was paid out of each, and the drawer counted
// against the cash expected.
function ArqueoDeCaja({ contado, cambiar }: { contado: Contado; cambiar: (c: Contado) => void }) {
  const a = ver('balance/arqueo', contado);
  return (
    <Card class="caja-tarjeta arqueo">
      <div class="balance-titulo">Arqueo de caja</div>
      {a.metodos.length === 0 && <div class="caja-nota">Hoy no ha entrado dinero.</div>}
      {a.metodos.map((m) => (
        <div key={m.name}>
          <Fila label={m.name} valor={m.recibido} />
          {m.gastos && <Fila label={'\u00a0\u00a0\u00a0gastos pagados'} valor={m.gastos} clase="monto-neg" />}
        </div>
      ))}
      <Fila label="Efectivo esperado en caja" valor={a.esperado} />
      <div class="arqueo-contado">
        <CostField
          label="Contado en caja ($)"
          conComa
          placeholder="sin contar"
          value={contado.contadoUsd}
          onChange={(t) => cambiar({ ...contado, contadoUsd: t })}
        />
        <CostField
          label="Contado en caja (Bs)"
          prefijo="Bs"
          conComa
          placeholder="sin contar"
          value={contado.contadoBs}
          onChange={(t) => cambiar({ ...contado, contadoBs: t })}
        />
      </div>
      <Diferencia label="Diferencia en $" d={a.difUsd} />
      <Diferencia label="Diferencia en Bs" d={a.difBs} />
      <div class="caja-nota">El conteo se guarda con el cierre del día y sale en el cierre impreso.</div>
    </Card>
  );
}

function Diferencia({ label, d }: { label: string; d: DiferenciaCaja | null }) {
  if (!d) return null;
  const clase = d.signo < 0 ? 'monto-neg' : d.signo > 0 ? 'monto-ambar' : 'monto-pos';
  return <Fila label={label} valor={d.texto} clase={clase} />;
}

// The closings kept on this computer (up to 120), newest first: each printed again
// with the figures it was generated with, its day and the moment it was generated.
function CierresGuardados() {
  const lista = ver('balance/cierres', {});
  if (lista.length === 0) return null;
  return (
    <Card class="caja-tarjeta">
      <div class="balance-titulo">Cierres guardados</div>
      <ul class="cierres-guardados">
        {lista.map((c) => (
          <li key={c.i}>
            <b>{c.fecha}</b>
            <span class={c.negativa ? 'monto-neg' : undefined}>{c.linea}</span>
            <button class="boton-secundario" onClick={() => imprimirCierreGuardado(c.i)}>
              <Icon name="printer" /> Reimprimir
            </button>
          </li>
        ))}
      </ul>
    </Card>
  );
}

function Fila({ label, valor, clase }: { label: string; valor: string; clase?: string }) {
  return (
    <div class="balance-fila">
      <span>{label}</span>
      <b class={clase}>{valor}</b>
    </div>
  );
}
