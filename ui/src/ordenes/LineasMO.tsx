// Labour lines: the lines with their trash buttons and the add panel (catalogue
// with its search, or a typed job at a fixed price or by the hour).

import { useEffect, useState } from 'preact/hooks';
import { hecho, send, ver, type VistaDetalle } from '../core';
import { Icon } from '../shell/Icon';
import { AlEnter, useBorrador, useEnfocarAlAbrir, inp, SignoMas, AvisoMonto } from '../shell/widgets';
import { quitar } from './quitar';

interface Props {
  id: number;
  v: VistaDetalle['mo'];
  pedido: number; // grows each time the detail asks for the add panel
}

export function LineasMO({ id, v, pedido }: Props) {
  const [abierto, setAbierto] = useState(v.lineas.length === 0);
  const panel = useEnfocarAlAbrir<HTMLDivElement>(abierto);
  const [buscar, setBuscar] = useState('');
  const [modo, setModo] = useState<'fijo' | 'horas'>('fijo');
  const [desc, setDesc] = useState('');
  const [horas, setHoras] = useState('');
  const [precio, setPrecio] = useState('');
  useEffect(() => {
    if (pedido > 0) setAbierto(true);
  }, [pedido]);
  const borrador = useBorrador<HTMLDivElement>(() => abierto && (desc !== '' || horas !== '' || precio !== ''));

  const catalogo = abierto && v.catalogo > 0 ? ver('ordenes/mo/trabajos', { buscar }) : null;
  const vistaHoras = modo === 'horas' ? ver('ordenes/mo/vistaHoras', { horas }) : null;
  const agregar = () => {
    if (hecho('ordenes/mo/personalizado', { id, desc, modo, horas, precio })) {
      setDesc('');
      setHoras('');
      setPrecio('');
    }
  };

  return (
    <div class="seccion-lineas" ref={borrador}>
      {v.lineas.map((l) => (
        <div key={l.id} class="linea">
          <span class="linea-texto">{l.desc}</span>
          <b class="linea-monto">${l.precio}</b>
          <button
            class="boton-basura"
            title="Quitar"
            aria-label="Quitar"
            onClick={() => quitar('ordenes/mo/quitar', { id, linea: l.id })}
          >
            <Icon name="trash" />
          </button>
        </div>
      ))}
      {!abierto ? (
        <button class="boton-agregar" onClick={() => setAbierto(true)}>
          <Icon name="plus" /> Agregar mano de obra
        </button>
      ) : (
        <div class="panel-agregar" ref={panel}>
          <div class="panel-cabecera">
            <b>Agregar mano de obra</b>
            <button class="enlace" onClick={() => setAbierto(false)}>
              cerrar ✕
            </button>
          </div>
          {catalogo && (
            <>
              <div class="panel-etiqueta">Tus trabajos frecuentes — un toque y queda:</div>
              {v.buscador && (
                <input
                  class={inp}
                  placeholder="🔍 Buscar trabajo…"
                  value={buscar}
                  onInput={(e) => setBuscar(e.currentTarget.value)}
                />
              )}
              <div class="catalogo">
                {catalogo.trabajos.map((t) => (
                  <button key={t.i} class="trabajo" onClick={() => send('ordenes/mo/catalogo', { id, i: t.i })}>
                    <span class="acento">
                      <SignoMas />
                    </span>
                    <span class="trabajo-nombre">{t.name}</span>
                    <span class="trabajo-precio">${t.precio}</span>
                  </button>
                ))}
                {catalogo.ninguno && <div class="nota-suave">{catalogo.ninguno}</div>}
              </div>
              <hr class="regla-punteada" />
            </>
          )}
          <div class="panel-etiqueta">O un trabajo personalizado:</div>
          <AlEnter class="campos-juntos" enviar={agregar}>
            <input
              class={inp}
              placeholder="Descripción (ej: soldadura del escape)"
              value={desc}
              onInput={(e) => setDesc(e.currentTarget.value)}
            />
            <div class="fila-modo">
              <label>
                <input type="radio" name={`modo-${id}`} checked={modo === 'fijo'} onChange={() => setModo('fijo')} />{' '}
                Precio directo
              </label>
              <label>
                <input type="radio" name={`modo-${id}`} checked={modo === 'horas'} onChange={() => setModo('horas')} />{' '}
                Por horas (${v.tarifa}/h)
              </label>
              {modo === 'fijo' ? (
                <>
                  <input
                    class={inp + ' corto'}
                    inputMode="decimal"
                    placeholder="Precio $"
                    value={precio}
                    onInput={(e) => setPrecio(e.currentTarget.value)}
                  />
                  <AvisoMonto texto={precio} conComa={true} />
                </>
              ) : (
                <input
                  class={inp + ' corto'}
                  inputMode="decimal"
                  placeholder="Horas"
                  value={horas}
                  onInput={(e) => setHoras(e.currentTarget.value)}
                />
              )}
              <button class="boton-primario chico" onClick={agregar}>
                Agregar
              </button>
            </div>
          </AlEnter>
          {vistaHoras && <div class="vista-previa">{vistaHoras}</div>}
        </div>
      )}
    </div>
  );
}
