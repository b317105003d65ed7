// Expenses: the fixed monthly costs (registered each month with one touch) and the
// one-off expenses of the month. Sums, pending costs and texts come from core.

import type { ComponentChildren } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import { hecho, send, useVersion, ver, type FilaGasto } from '../core';
import { preguntar } from '../platform/dialogs';
import { PayPick } from '../ordenes/PayPick';
import { Icon } from '../shell/Icon';
import { AlEnter, Badge, Card, CostField, H, inp, lab, SignoMas } from '../shell/widgets';
import './caja.css';

// Removing asks first; what is removed waits under the list until the day ends.
function borrar(id: number) {
  const r = send('caja/gastos/quitar', { id });
  if ('ok' in r && typeof r.ok === 'object' && preguntar(r.ok.pregunta))
    send('caja/gastos/quitar', { id, confirmado: true });
}

function Gasto({ g, borrado, children }: { g: FilaGasto; borrado?: boolean; children: ComponentChildren }) {
  return (
    <Card class={'gasto' + (borrado ? ' borrado' : '')}>
      <span class="gasto-icono" aria-hidden="true">
        {g.icono ? <Icon name={g.icono} /> : g.emoji}
      </span>
      <div class="gasto-textos">
        <b class="texto-registro">{g.desc}</b>
        <div class="gasto-linea texto-registro">{g.linea}</div>
      </div>
      <b class="gasto-monto">{g.monto}</b>
      {children}
    </Card>
  );
}

export function Gastos() {
  useVersion();
  // The fixed costs are read when the screen opens.
  useEffect(() => void send('caja/gastos/abrir', {}), []);
  const [fijoDesc, setFijoDesc] = useState('');
  const [fijoMonto, setFijoMonto] = useState('');
  const [desc, setDesc] = useState('');
  const [monto, setMonto] = useState('');
  const [metodo, setMetodo] = useState('efectivo');
  const v = ver('caja/gastos/vista', { fijoDesc, fijoMonto, desc, monto });

  const agregarFijo = () => {
    if (!hecho('caja/gastos/fijo/agregar', { desc: fijoDesc, monto: fijoMonto })) return;
    setFijoDesc('');
    setFijoMonto('');
  };
  const agregar = () => {
    if (!hecho('caja/gastos/agregar', { desc, monto, metodo })) return;
    setDesc('');
    setMonto('');
  };

  return (
    <section class="pantalla gastos" data-screen="gastos">
      <H
        title="Gastos"
        sub="Los fijos se repiten cada mes (alquiler, servicios, sueldos). Los del mes son puntuales."
      />
      <Card class="caja-tarjeta">
        <div class="caja-titulo">
          <span>📌 Gastos fijos mensuales</span>
          {v.fijos.total && <Badge color="#C6A15B">{v.fijos.total}</Badge>}
        </div>
        {v.fijos.filas.map((f) => (
          <div class="fijo" key={f.id}>
            <div class="fijo-textos">
              <b class="texto-registro">{f.desc}</b>
              <div class="fijo-linea">{f.linea}</div>
            </div>
            {f.registrado ? (
              <Badge color="#2ED8A3">✓ Este mes</Badge>
            ) : (
              <button class="boton-secundario" onClick={() => send('caja/gastos/fijo/registrar', { id: f.id })}>
                Registrar este mes
              </button>
            )}
            <button
              class="boton-quitar"
              title="Quitar de los fijos"
              aria-label="Quitar de los fijos"
              onClick={() => send('caja/gastos/fijo/quitar', { id: f.id })}
            >
              ×
            </button>
          </div>
        ))}
        {v.fijos.pendientes && (
          <button class="boton-primario boton-ancho" onClick={() => send('caja/gastos/fijo/registrarTodos', {})}>
            {v.fijos.pendientes}
          </button>
        )}
        {v.fijos.todos && <div class="caja-bien">✓ Todos los gastos fijos de este mes ya están registrados.</div>}
        <AlEnter class="caja-entrada" enviar={() => v.fijos.puedeAgregar && agregarFijo()}>
          <label class="campo">
            <span class={lab}>Nuevo gasto fijo</span>
            <input
              class={inp}
              placeholder="Ej: Alquiler del local"
              aria-label="Nuevo gasto fijo"
              value={fijoDesc}
              onInput={(e) => setFijoDesc(e.currentTarget.value)}
            />
          </label>
          <CostField label="Monto" value={fijoMonto} onChange={setFijoMonto} />
          <button class="boton-primario" disabled={!v.fijos.puedeAgregar} onClick={agregarFijo}>
            <SignoMas /> Agregar
          </button>
        </AlEnter>
        <div class="caja-nota">Se definen una sola vez. Cada mes tocas “Registrar” y entran al balance de ese mes.</div>
      </Card>

      <Card class="caja-tarjeta">
        <div class="caja-titulo">💸 Gasto del mes (puntual)</div>
        <AlEnter class="caja-entrada" enviar={() => v.puedeAgregar && agregar()}>
          <label class="campo">
            <span class={lab}>Descripción</span>
            <input
              class={inp}
              placeholder="Ej: Mercancía nueva, bolsas…"
              aria-label="Descripción"
              value={desc}
              onInput={(e) => setDesc(e.currentTarget.value)}
            />
          </label>
          <CostField label="Monto" value={monto} onChange={setMonto} />
        </AlEnter>
        <div class={lab}>Pagado con</div>
        <PayPick value={metodo} onChange={setMetodo} />
        <button class="boton-primario boton-ancho" disabled={!v.puedeAgregar} onClick={agregar}>
          Registrar gasto
        </button>
      </Card>

      <div class="caja-titulo caja-mes">
        <span>Este mes</span>
        <Badge color="#F5A623">{v.totalMes}</Badge>
      </div>
      {v.mes.length === 0 ? (
        <Card class="caja-vacio">Sin gastos este mes.</Card>
      ) : (
        v.mes.map((g) => (
          <Gasto key={g.id} g={g}>
            <button class="boton-quitar" aria-label="Borrar gasto" onClick={() => borrar(g.id)}>
              ×
            </button>
          </Gasto>
        ))
      )}
      {v.borrados.length > 0 && (
        <>
          <div class="caja-titulo caja-mes">
            <span>Borrados hoy</span>
          </div>
          {v.borrados.map((g) => (
            <Gasto key={g.id} g={g} borrado>
              <button class="boton-secundario chico" onClick={() => send('caja/gastos/recuperar', { id: g.id })}>
                Recuperar
              </button>
            </Gasto>
          ))}
        </>
      )}
    </section>
  );
}
