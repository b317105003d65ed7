// The parts inventory: the new-item form with its margin traffic light, the stock
// banner, and the items with their prices and stock steps. Readings, prices,
// levels and texts come from core.

import { useEffect, useState } from 'preact/hooks';
import { hecho, send, useVersion, ver, type FormRepuesto } from '../core';
import { preguntar } from '../platform/dialogs';
import { Icon } from '../shell/Icon';
import { AlEnter, Badge, Card, H, inp } from '../shell/widgets';
import './inventario.css';

const VACIO: FormRepuesto = { nombre: '', costo: '', stock: '', margen: '' };

export function Repuestos() {
  useVersion();
  // The finance settings are read when the screen opens.
  useEffect(() => void send('inventario/abrir', {}), []);
  const [form, setForm] = useState<FormRepuesto>(VACIO);
  const v = ver('inventario/vista', form);
  const campo = (k: keyof FormRepuesto) => (e: Event) =>
    setForm({ ...form, [k]: (e.currentTarget as HTMLInputElement).value });

  const agregar = () => {
    if (hecho('inventario/agregar', form)) setForm(VACIO);
  };
  const quitar = (id: number) => {
    if (preguntar(v.preguntaQuitar)) send('inventario/quitar', { id });
  };

  return (
    <section class="pantalla repuestos" data-screen="repuestos">
      <H title="Repuestos" sub={v.sub} />
      {v.aviso && (
        <div class={'aviso-stock ' + (v.aviso.rojo ? 'rojo' : 'ambar')} role="status">
          <Icon name="cog" /> {v.aviso.texto}
        </div>
      )}
      <Card class="repuesto-nuevo">
        <AlEnter class="repuesto-campos" enviar={agregar}>
          <input
            class={inp + ' repuesto-nombre'}
            placeholder="Nombre del repuesto"
            aria-label="Nombre del repuesto"
            value={form.nombre}
            onInput={campo('nombre')}
          />
          <input
            class={inp}
            placeholder="Costo $"
            aria-label="Costo $"
            inputMode="decimal"
            value={form.costo}
            onInput={campo('costo')}
          />
          <input
            class={inp}
            placeholder="Stock"
            aria-label="Stock"
            inputMode="numeric"
            value={form.stock}
            onInput={campo('stock')}
          />
          <input
            class={inp}
            placeholder={v.margenPlaceholder}
            aria-label="Margen %"
            inputMode="decimal"
            value={form.margen}
            onInput={campo('margen')}
          />
          <button class="boton-primario" onClick={agregar}>
            Agregar
          </button>
        </AlEnter>
        {v.chip && (
          <span class="chip-semaforo" style={{ color: v.chip.color, background: v.chip.fondo }}>
            ● {v.chip.texto}
          </span>
        )}
      </Card>
      <div class="repuestos-lista">
        {v.items.map((r) => (
          <Card key={r.id} class="fila-repuesto">
            <div class="repuesto-textos">
              <div class="repuesto-titulo texto-registro">{r.nombre}</div>
              <div class="repuesto-linea">
                {r.costo}
                <b class="vende">{r.vende}</b>
                {r.bs}
              </div>
            </div>
            <div class="repuesto-stock">
              <button
                class="paso-stock"
                aria-label="Quitar uno"
                onClick={() => send('inventario/stock', { id: r.id, d: -1 })}
              >
                −
              </button>
              <Badge color={r.badge.color}>{r.badge.texto}</Badge>
              <button
                class="paso-stock"
                aria-label="Sumar uno"
                onClick={() => send('inventario/stock', { id: r.id, d: 1 })}
              >
                +
              </button>
              <button class="borrar-repuesto" aria-label="Eliminar" onClick={() => quitar(r.id)}>
                <Icon name="trash" />
              </button>
            </div>
          </Card>
        ))}
      </div>
    </section>
  );
}
