// Payments on account: the recorded ones, the entry row (amount, currency,
// method, and the bank's reference for a transfer) and the bar with the total,
// the amount paid and the balance.

import { useState } from 'preact/hooks';
import { ver, type VistaDetalle } from '../core';
import { preguntar } from '../platform/dialogs';
import { Icon } from '../shell/Icon';
import { LineaTasa } from '../shell/LineaTasa';
import { AlEnter, AvisoMonto, inp } from '../shell/widgets';
import { PayPick } from './PayPick';
import { quitar } from './quitar';

export function Abonos({ id, v }: { id: number; v: VistaDetalle['pagos'] }) {
  const [monto, setMonto] = useState('');
  const [moneda, setMoneda] = useState<'USD' | 'BS'>('USD');
  const [metodo, setMetodo] = useState('efectivo');
  const [ref, setRef] = useState('');
  // Which methods take one is the catalogue's (a transfer's is what the bank shows),
  // and so is each method's money: choosing it sets the currency, which the owner may
  // still change.
  const pagos = ver('domain/catalogos', {}).PAY;
  const conReferencia = pagos.some((p) => p.key === metodo && p.referencia);
  const elegirMetodo = (m: string) => {
    setMetodo(m);
    const p = pagos.find((x) => x.key === m);
    if (p) setMoneda(p.enBs ? 'BS' : 'USD');
  };
  const pista = moneda === 'BS' ? ver('ordenes/abonos/pista', { monto }) : null;

  const abonar = () => {
    const pedido = { id, monto, enBs: moneda === 'BS', metodo, ref }; // core keeps a reference only where the method takes one
    let r = ver('ordenes/abonar', pedido);
    if (r.pregunta !== null) {
      if (!preguntar(r.pregunta)) return;
      r = ver('ordenes/abonar', { ...pedido, confirmado: true });
    }
    if (r.registrado) {
      setMonto('');
      setRef('');
    }
  };

  return (
    <div class="abonos">
      {v.filas.length === 0 && <div class="nota-suave">Sin abonos todavía. Registra cada pago parcial aquí.</div>}
      {v.filas.map((a) => (
        <div key={a.ts} class="linea abono">
          {a.icon && <Icon name={a.icon} color={a.color ?? undefined} />}
          <span class="linea-texto">{a.linea}</span>
          <b class="linea-monto verde">${a.monto}</b>
          <button
            class="boton-basura"
            title="Quitar"
            aria-label="Quitar abono"
            onClick={() => quitar('ordenes/abono/quitar', { id, ts: a.ts })}
          >
            <Icon name="trash" />
          </button>
        </div>
      ))}
      <AlEnter class="entrada-abono" enviar={abonar}>
        <div class="fila-agregar">
          {/* The field itself says its money, not only the line under it. */}
          <label class={'monto-moneda' + (moneda === 'BS' ? ' bs' : '')}>
            <span class="monto-signo" aria-hidden="true">
              {moneda === 'BS' ? 'Bs' : '$'}
            </span>
            <input
              class={inp + ' corto'}
              inputMode="decimal"
              placeholder="Monto"
              aria-label={moneda === 'BS' ? 'Monto en bolívares' : 'Monto en dólares'}
              value={monto}
              onInput={(e) => setMonto(e.currentTarget.value)}
            />
          </label>
          <select
            class={inp + ' corto'}
            value={moneda}
            aria-label="Moneda"
            onChange={(e) => setMoneda(e.currentTarget.value as 'USD' | 'BS')}
          >
            <option value="USD">$ dólares</option>
            <option value="BS">Bs bolívares</option>
          </select>
        </div>
        <AvisoMonto texto={monto} conComa={true} moneda={moneda === 'BS' ? 'Bs' : '$'} />
        <PayPick value={metodo} onChange={elegirMetodo} />
        {conReferencia && (
          <input
            class={inp + ' referencia'}
            placeholder="Referencia (opcional)"
            aria-label="Referencia"
            maxLength={60}
            value={ref}
            onInput={(e) => setRef(e.currentTarget.value)}
          />
        )}
        <button class="boton-primario" onClick={abonar}>
          Abonar
        </button>
        {pista && <div class="nota-suave">{pista}</div>}
      </AlEnter>
      <LineaTasa tasa={v.tasa} />
      <div class="barra-saldo">
        <span>{v.resumen}</span>
        {v.saldo !== null ? <b class="negativo">{v.saldo}</b> : <b class="verde">✓ Cancelado</b>}
      </div>
    </div>
  );
}
