// The parts inventory: the new-item form with its margin traffic light, the stock
// banner, and the items with their prices, stock steps, a typed quantity received
// or taken out ("+50") and an in-place edit. Readings, prices, levels and texts
// come from core.

import { useEffect, useRef, useState } from 'preact/hooks';
import { hecho, send, useVersion, ver, type FormRepuesto } from '../core';
import { preguntar } from '../platform/dialogs';
import { Icon } from '../shell/Icon';
import { AlEnter, Badge, Campo, Card, H, inp, Modal, AvisoMonto } from '../shell/widgets';
import './inventario.css';

const VACIO: FormRepuesto = { nombre: '', costo: '', stock: '', margen: '' };

// What a field keeps of what is typed or pasted: the stock, a count, takes digits
// only, so a name typed on into it never lands there. A cost or a margin is read
// whole by core, which refuses what is no amount.
const soloLoSuyo = (k: keyof FormRepuesto, texto: string): string => (k === 'stock' ? texto.replace(/\D/g, '') : texto);

export function Repuestos() {
  useVersion();
  // The finance settings are read when the screen opens.
  useEffect(() => void send('inventario/abrir', {}), []);
  const [form, setForm] = useState<FormRepuesto>(VACIO);
  const [editando, setEditando] = useState<{ id: number; datos: FormRepuesto } | null>(null);
  const v = ver('inventario/vista', form);
  const nombre = useRef<HTMLInputElement>(null);
  const campo = (k: keyof FormRepuesto) => (e: Event) => {
    const entrada = e.currentTarget as HTMLInputElement;
    const limpio = soloLoSuyo(k, entrada.value);
    if (limpio !== entrada.value) entrada.value = limpio;
    setForm({ ...form, [k]: limpio });
  };

  // Added: the empty form is ready for the next part, from its first field.
  const agregar = () => {
    if (!hecho('inventario/agregar', form)) return;
    setForm(VACIO);
    nombre.current?.focus();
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
            ref={nombre}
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
        <AvisoMonto texto={form.costo} conComa={true} />
        <AvisoMonto texto={form.margen} conComa={true} moneda="" />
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
              {/* The steps are for the mouse: by keyboard the stock changes in the
                  item's own field ("+50"), never by a Tab that lands here. */}
              <button
                class="paso-stock"
                tabIndex={-1}
                aria-label="Quitar uno"
                onClick={() => send('inventario/stock', { id: r.id, d: -1 })}
              >
                −
              </button>
              <Badge color={r.badge.color}>{r.badge.texto}</Badge>
              <button
                class="paso-stock"
                tabIndex={-1}
                aria-label="Sumar uno"
                onClick={() => send('inventario/stock', { id: r.id, d: 1 })}
              >
                +
              </button>
              <AjusteStock id={r.id} nombre={r.nombre} />
              <button
                class="editar-repuesto"
                title="Editar"
                aria-label={'Editar ' + r.nombre}
                onClick={() => setEditando({ id: r.id, datos: r.datos })}
              >
                <Icon name="pencil" />
              </button>
              <button class="borrar-repuesto" aria-label="Eliminar" onClick={() => quitar(r.id)}>
                <Icon name="trash" />
              </button>
            </div>
          </Card>
        ))}
      </div>
      {editando && <EditarRepuesto {...editando} onCerrar={() => setEditando(null)} />}
    </section>
  );
}

// A quantity typed and applied with Enter: "+50" when a box arrives, "-3" for a loss.
function AjusteStock({ id, nombre }: { id: number; nombre: string }) {
  const [texto, setTexto] = useState('');
  const aplicar = () => {
    if (hecho('inventario/ajustar', { id, cantidad: texto })) setTexto('');
  };
  return (
    <input
      class={inp + ' ajuste-stock'}
      placeholder="+50"
      title="Sumar o restar al stock: +50, -3 (Enter)"
      aria-label={'Sumar o restar al stock de ' + nombre}
      inputMode="decimal"
      value={texto}
      onInput={(e) => setTexto(e.currentTarget.value)}
      onKeyDown={(e) => {
        if (e.key === 'Enter') {
          e.preventDefault();
          aplicar();
        }
      }}
    />
  );
}

// The item corrected where it stands: the same fields as a new one, its id kept.
function EditarRepuesto({ id, datos, onCerrar }: { id: number; datos: FormRepuesto; onCerrar: () => void }) {
  const [f, setF] = useState<FormRepuesto>(datos);
  const campo = (k: keyof FormRepuesto) => ({
    value: f[k],
    onInput: (e: Event) => {
      const entrada = e.currentTarget as HTMLInputElement;
      const limpio = soloLoSuyo(k, entrada.value);
      if (limpio !== entrada.value) entrada.value = limpio;
      setF({ ...f, [k]: limpio });
    },
  });
  const guardar = () => {
    if (hecho('inventario/editar', { id, ...f })) onCerrar();
  };
  const sucio = () => (Object.keys(f) as (keyof FormRepuesto)[]).some((k) => f[k] !== datos[k]);
  return (
    <Modal
      title="Editar repuesto"
      sub="Las órdenes que ya lo usan conservan su precio."
      onClose={onCerrar}
      sucio={sucio}
      footer={
        <>
          <button class="boton-primario" onClick={guardar}>
            ✓ Guardar cambios
          </button>
          <button class="boton-secundario" onClick={onCerrar}>
            Cancelar
          </button>
        </>
      }
    >
      <AlEnter class="editar-repuesto-campos" enviar={guardar}>
        <Campo etiqueta="Nombre">
          <input class={inp} {...campo('nombre')} />
        </Campo>
        <Campo etiqueta="Costo $">
          <input class={inp} inputMode="decimal" {...campo('costo')} />
        </Campo>
        <Campo etiqueta="Stock">
          <input class={inp} inputMode="numeric" {...campo('stock')} />
        </Campo>
        <Campo etiqueta="Margen % (vacío: el general)">
          <input class={inp} inputMode="decimal" {...campo('margen')} />
        </Campo>
      </AlEnter>
    </Modal>
  );
}
