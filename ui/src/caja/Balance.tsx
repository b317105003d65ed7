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
  const [periodo, setPeriodoElegido] = useState<'hoy' | 'mes'>(pantalla === 'cierre' ? 'hoy' : 'mes');
  // The period on the screen, by its first moment: what the owner counts, prints or
  // generates belongs to it, even a second past midnight, until the screen moves on.
  const [desde, setDesde] = useState(() => ver('caja/balance/desde', { periodo }));
  // Said once the screen has moved to a new day by itself.
  const [movido, setMovido] = useState<string | null>(null);
  // The drawer as counted, with its day: kept with that day's closing, it starts from
  // the day's kept one and is left behind when the day is over.
  const conteoDe = (dia: number) => {
    const c = ver('caja/balance/contado', { desde: dia });
    return { dia, contado: { contadoUsd: c.usd, contadoBs: c.bs } };
  };
  const [conteo, setConteo] = useState(() => conteoDe(ver('caja/balance/desde', { periodo: 'hoy' })));
  const contado = conteo.contado;
  const setContado = (c: Contado) => setConteo({ dia: conteo.dia, contado: c });
  const v = ver('caja/balance/vista', { periodo, desde });

  const mostrar = (p: 'hoy' | 'mes', d: number) => {
    setPeriodoElegido(p);
    setDesde(d);
    if (p === 'hoy' && d !== conteo.dia) setConteo(conteoDe(d));
  };
  const setPeriodo = (p: 'hoy' | 'mes') => {
    mostrar(p, ver('caja/balance/desde', { periodo: p }));
    setMovido(null);
  };
  // Past midnight (or a month's end) the screen moves to the new period, and says so.
  const alDia = () => {
    const ahora = ver('caja/balance/desde', { periodo });
    if (ahora === desde) return;
    mostrar(periodo, ahora);
    setMovido(ver('caja/balance/vista', { periodo, desde: ahora }).movido);
  };
  useEffect(() => {
    const t = setInterval(alDia, 15000);
    return () => clearInterval(t);
  });

  const generar = () => {
    send('caja/balance/cierre', { ...contado, desde });
    alDia();
  };
  const imprimirEste = () => {
    imprimirCierre(periodo === 'hoy' ? { periodo, desde, ...contado } : { periodo, desde });
    alDia();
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
        {movido && (
          <div class="balance-movido" role="status">
            {movido}
          </div>
        )}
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
            <button class={'boton-ancho ' + (v.cerrado ? 'cierre-hecho' : 'boton-primario')} onClick={generar}>
              {v.cerrado ? v.cierreHecho : '✓ Generar cierre del día'}
            </button>
            {v.cerrado && (
              <div class="caja-nota centro">
                Guardado en este equipo. Si registras más ventas hoy, vuelve a generarlo.
              </div>
            )}
          </>
        )}
        <button class="boton-secundario boton-ancho" onClick={imprimirEste}>
          <Icon name="printer" /> Imprimir cierre
        </button>
        <ElegirImpresora tipo="recibo" />
      </Card>

      {periodo === 'hoy' && <ArqueoDeCaja desde={desde} contado={contado} cambiar={setContado} />}

      <Card class="caja-tarjeta">
        <div class="balance-titulo">Mezcla de la venta</div>
        <div class="mezcla" aria-hidden="true">
          <div class="mezcla-mo" title="Mano de obra" style={{ width: v.pctMO + '%' }} />
          <div class="mezcla-rep" title="Repuestos" style={{ width: v.pctRep + '%' }} />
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
function ArqueoDeCaja({ desde, contado, cambiar }: { desde: number; contado: Contado; cambiar: (c: Contado) => void }) {
  const a = ver('caja/balance/arqueo', { ...contado, desde });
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
  const lista = ver('caja/balance/cierres', {});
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
