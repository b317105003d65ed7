// Parts lines: each with its cost and margin, − and + on the quantity (the stock
// follows), and the add panel: an inventory item or a part bought for this order.

import { useState } from 'preact/hooks';
import { hecho, send, ver, type VistaDetalle } from '../core';
import { Icon } from '../shell/Icon';
import { AlEnter, useBorrador, useEnfocarAlAbrir, inp, AvisoMonto } from '../shell/widgets';
import { quitar } from './quitar';

export function LineasRep({ id, v }: { id: number; v: VistaDetalle['rep'] }) {
  const [abierto, setAbierto] = useState(false);
  const panel = useEnfocarAlAbrir<HTMLDivElement>(abierto);
  const [elegido, setElegido] = useState('');
  const [nombre, setNombre] = useState('');
  const [costo, setCosto] = useState('');
  const [margen, setMargen] = useState('');
  const borrador = useBorrador<HTMLDivElement>(() => abierto && (nombre !== '' || costo !== '' || margen !== ''));
  const vista = nombre !== '' ? ver('ordenes/rep/vistaManual', { nombre, costo, margen }) : null;

  const agregarInv = () => {
    send('ordenes/rep/inventario', { id, elegido });
    setElegido('');
  };
  const agregarManual = () => {
    if (hecho('ordenes/rep/manual', { id, nombre, costo, margen })) {
      setNombre('');
      setCosto('');
      setMargen('');
    }
  };

  return (
    <div class="seccion-lineas" ref={borrador}>
      {v.lineas.map((l) => (
        <div key={l.id} class="linea">
          <span class="linea-texto">
            {l.name} <span class="gris">{l.detalle}</span>
          </span>
          <span class="cantidad">
            <button
              class="boton-cantidad"
              aria-label="Uno menos"
              onClick={() => quitar('ordenes/rep/cantidad', { id, linea: l.id, d: -1 })}
            >
              −
            </button>
            <b>{l.qty}</b>
            <button
              class="boton-cantidad"
              aria-label="Uno más"
              onClick={() => send('ordenes/rep/cantidad', { id, linea: l.id, d: 1 })}
            >
              +
            </button>
          </span>
          <b class="linea-monto">${l.total}</b>
          <button
            class="boton-basura"
            title="Quitar (devuelve el stock)"
            aria-label="Quitar (devuelve el stock)"
            onClick={() => quitar('ordenes/rep/quitar', { id, linea: l.id })}
          >
            <Icon name="trash" />
          </button>
        </div>
      ))}
      {!abierto ? (
        <button class="boton-agregar" onClick={() => setAbierto(true)}>
          <Icon name="plus" /> Agregar repuesto
        </button>
      ) : (
        <div class="panel-agregar" ref={panel}>
          <div class="panel-cabecera">
            <b>Agregar repuesto</b>
            <button class="enlace" onClick={() => setAbierto(false)}>
              cerrar ✕
            </button>
          </div>
          <div class="panel-etiqueta">Del inventario (descuenta el stock solo):</div>
          <div class="fila-agregar">
            <select
              class={inp}
              value={elegido}
              onChange={(e) => setElegido(e.currentTarget.value)}
              aria-label="Repuesto del inventario"
            >
              <option value="">Elige un repuesto…</option>
              {v.inventario.map((r) => (
                <option key={r.valor} value={r.valor} disabled={!r.disponible}>
                  {r.texto}
                </option>
              ))}
            </select>
            <button class="boton-primario chico" disabled={elegido === ''} onClick={agregarInv}>
              Agregar
            </button>
          </div>
          <hr class="regla-punteada" />
          <div class="panel-etiqueta">O uno comprado para esta orden (no está en inventario):</div>
          <AlEnter class="fila-agregar" enviar={agregarManual}>
            <input
              class={inp}
              placeholder="Nombre del repuesto"
              value={nombre}
              onInput={(e) => setNombre(e.currentTarget.value)}
            />
            <input
              class={inp + ' corto'}
              inputMode="decimal"
              placeholder="Costo $"
              value={costo}
              onInput={(e) => setCosto(e.currentTarget.value)}
            />
            <input
              class={inp + ' corto'}
              inputMode="decimal"
              placeholder={v.margenDef ? `Margen % (${v.margenDef})` : 'Margen %'}
              value={margen}
              onInput={(e) => setMargen(e.currentTarget.value)}
            />
            <button class="boton-primario chico" onClick={agregarManual}>
              Agregar
            </button>
          </AlEnter>
          <AvisoMonto texto={costo} conComa={true} />
          <AvisoMonto texto={margen} conComa={true} moneda="" />
          {vista && (
            <div class="vista-previa">
              Se venderá en <b>${vista.precio}</b>
              {vista.resto}
            </div>
          )}
        </div>
      )}
    </div>
  );
}
