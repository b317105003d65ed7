// "Motor de precios" and "Trabajos frecuentes": number fields stored on every change,
// and whether the counter sees the orders' costs.

import { useState } from 'preact/hooks';
import { hecho, send, type VistaAdmin } from '../core';
import { Icon } from '../shell/Icon';
import { AvisoMonto, Campo, EntradaNumero, inp } from '../shell/widgets';

// A field that shows the stored number and stores, on every change, its text read
// by the field's rule (core's). The text stays as typed while the owner types ("12,"
// is not cut back to "12" under the cursor); the stored number shows once it is left,
// and the line under it says when the reading is not what the text shows.
function CampoNumero(props: {
  inicial: string;
  guardar: (texto: string) => unknown;
  class?: string;
  label?: string;
  entero?: boolean;
}) {
  const [texto, setTexto] = useState('');
  return (
    <>
      <EntradaNumero
        class={props.class ?? inp}
        aria-label={props.label}
        valor={props.inicial}
        onTexto={(t) => {
          setTexto(t);
          props.guardar(t);
        }}
        alSalir={() => setTexto('')}
      />
      {!props.entero && <AvisoMonto texto={texto} conComa={true} />}
    </>
  );
}

const MOTOR: { campo: 'tarifaHora' | 'margenRep' | 'garantiaDias'; label: string }[] = [
  { campo: 'tarifaHora', label: 'Tarifa de mano de obra por hora ($)' },
  { campo: 'margenRep', label: 'Margen de ganancia en repuestos (%)' },
  { campo: 'garantiaDias', label: 'Garantía del trabajo (días, sale en el recibo)' },
];

export function MotorPrecios({ v }: { v: VistaAdmin }) {
  const guardar = (campo: string) => (texto: string) => {
    const r = send('admin/motor', { campo, texto });
    return 'ok' in r ? r.ok : null;
  };
  return (
    <>
      <div class="admin-rejilla">
        {MOTOR.map((m) => (
          <Campo key={m.campo} etiqueta={m.label}>
            <CampoNumero
              inicial={v.motor[m.campo]}
              guardar={guardar(m.campo)}
              label={m.label}
              entero={m.campo === 'garantiaDias'}
            />
          </Campo>
        ))}
      </div>
      <p class="admin-ejemplo">
        Ejemplo con tu margen actual: un repuesto que te cuesta $10 se vende en <b class="verde">{v.ejemplo}</b>. Puedes
        fijar un margen distinto por pieza en la pantalla Repuestos.
      </p>
      <label class="admin-interruptor">
        <input
          type="checkbox"
          checked={v.ocultarCostos}
          onChange={(e) => send('admin/ocultarCostos', { valor: e.currentTarget.checked })}
        />
        <span>
          Ocultar costos y ganancias en las órdenes
          <span class="admin-interruptor-nota">
            El detalle de cada orden muestra costos, márgenes y ganancia solo mientras el Administrador está
            desbloqueado.
          </span>
        </span>
      </label>
    </>
  );
}

export function TrabajosFrecuentes({ v }: { v: VistaAdmin }) {
  const [nombre, setNombre] = useState('');
  const [precio, setPrecio] = useState('');

  const agregar = () => {
    if (hecho('admin/trabajo/agregar', { name: nombre, precio })) {
      setNombre('');
      setPrecio('');
    }
  };
  const guardarPrecio = (i: number) => (texto: string) => {
    const r = send('admin/trabajo/precio', { i, texto });
    return 'ok' in r ? r.ok : null;
  };

  return (
    <>
      {v.trabajos.length > 0 && (
        <ul class="admin-trabajos">
          {v.trabajos.map((t) => (
            // Keyed by position and text: removing a row must not hand its field's text to the next.
            <li key={`${t.i}:${t.name}`}>
              <span class="admin-trabajo-nombre">{t.name}</span>
              <span class="admin-trabajo-precio">
                $
                <CampoNumero
                  class={inp + ' admin-precio'}
                  label={'Precio de ' + t.name}
                  inicial={t.precio}
                  guardar={guardarPrecio(t.i)}
                />
              </span>
              <button
                class="admin-quitar"
                aria-label={'Quitar ' + t.name}
                onClick={() => send('admin/trabajo/quitar', { i: t.i })}
              >
                <Icon name="trash" />
              </button>
            </li>
          ))}
        </ul>
      )}
      <div class="admin-agregar">
        <input
          class={inp}
          placeholder="Nuevo trabajo (ej: Alineación y balanceo)"
          value={nombre}
          onInput={(e) => setNombre(e.currentTarget.value)}
          onKeyDown={(e) => e.key === 'Enter' && agregar()}
        />
        <input
          class={inp + ' admin-precio-nuevo'}
          placeholder="Precio $"
          inputMode="decimal"
          value={precio}
          onInput={(e) => setPrecio(e.currentTarget.value)}
          onKeyDown={(e) => e.key === 'Enter' && agregar()}
        />
        <AvisoMonto texto={precio} conComa={true} />
        <button class="boton-primario" onClick={agregar}>
          Agregar
        </button>
      </div>
    </>
  );
}

// The shop's technicians: a short list to name one per order (optional).
export function Tecnicos({ v }: { v: VistaAdmin }) {
  const [nombre, setNombre] = useState('');
  const agregar = () => {
    if (hecho('admin/tecnicos/agregar', { nombre })) setNombre('');
  };
  return (
    <>
      {v.tecnicos.length > 0 && (
        <ul class="admin-trabajos">
          {v.tecnicos.map((t, i) => (
            <li key={`${i}:${t}`}>
              <span class="admin-trabajo-nombre">{t}</span>
              <button
                class="admin-quitar"
                aria-label={'Quitar ' + t}
                onClick={() => send('admin/tecnicos/quitar', { i })}
              >
                <Icon name="trash" />
              </button>
            </li>
          ))}
        </ul>
      )}
      <div class="admin-agregar">
        <input
          class={inp}
          aria-label="Nuevo técnico"
          placeholder="Nombre del técnico (ej: Luis)"
          maxLength={40}
          value={nombre}
          onInput={(e) => setNombre(e.currentTarget.value)}
          onKeyDown={(e) => e.key === 'Enter' && agregar()}
        />
        <button class="boton-primario" onClick={agregar}>
          Agregar técnico
        </button>
      </div>
    </>
  );
}
