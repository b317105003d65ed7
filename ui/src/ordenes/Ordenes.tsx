// The order list: heading, search, state chips and the rows, with the intake
// form and an order's detail as dialogs over it. Which orders show, in which
// order, and every text on a row come from core.

import { memo } from 'preact/compat';
import { useState } from 'preact/hooks';
import { useVersion, ver, type FilaOrden } from '../core';
import { imprimirOrden } from '../documentos';
import { Icon } from '../shell/Icon';
import { Badge, Card, H, inp, MasAlFinal } from '../shell/widgets';
import { tomarListaPedida, tomarOrdenPedida } from './abrir';
import { ElegirEtiqueta } from './ElegirEtiqueta';
import { OrdenDetalle } from './OrdenDetalle';
import { OrdenNueva } from './OrdenNueva';
// In this order: the list, the intake form, the detail, then its sections.
import './lista.css';
import './ingreso.css';
import './detalle.css';
import './secciones.css';

// Rows are drawn a page at a time as the list scrolls: a shop with years of
// orders under "Todas" still opens at once.
const PAGINA = 30;

export function Ordenes() {
  useVersion();
  const [query, setQuery] = useState('');
  const [filtro, setFiltro] = useState(() => tomarListaPedida() ?? 'activas');
  const [nueva, setNueva] = useState(false);
  const [elegida, setElegida] = useState<number | null>(tomarOrdenPedida);
  // What Enter found not to exist ("No hay orden T-0099"), until the next keystroke.
  const [avisoBusqueda, setAvisoBusqueda] = useState('');
  const [cuantos, setCuantos] = useState(PAGINA);
  const v = ver('ordenes/lista', { filtro, query, desde: 0, cuantos });

  const buscar = (q: string) => {
    setQuery(q);
    setAvisoBusqueda('');
    setCuantos(PAGINA);
  };
  const elegirChip = (key: string) => {
    setFiltro(key);
    setCuantos(PAGINA);
  };
  // After "Crear e imprimir" the tag is offered too, once the receipt went to print.
  const [etiqueta, setEtiqueta] = useState<number | null>(null);
  const crear = (id: number, imprimir: boolean) => {
    setNueva(false);
    setElegida(id);
    if (imprimir) {
      imprimirOrden(id);
      setEtiqueta(id);
    }
  };

  return (
    <section class="pantalla ordenes" data-screen="ordenes">
      <div class="ordenes-cabecera">
        <H
          title="Órdenes de servicio"
          sub="Cada equipo que entra queda registrado. Se acabaron los papelitos perdidos."
        />
        <button class="boton-primario con-icono" onClick={() => setNueva(true)}>
          <Icon name="plus" /> Nueva orden
        </button>
      </div>
      <input
        class={inp + ' ordenes-buscar'}
        type="search"
        placeholder="Buscar por cliente, teléfono, placa/serial o número de orden…"
        value={query}
        onInput={(e) => buscar(e.currentTarget.value)}
        // A tag's code read by a scanner arrives as its number and Enter: that order
        // opens, or the box says there is none; Enter on a single result opens it.
        onKeyDown={(e) => {
          if (e.key !== 'Enter') return;
          const r = ver('ordenes/buscar/enter', { query: e.currentTarget.value, filtro });
          setAvisoBusqueda(r && 'aviso' in r ? r.aviso : '');
          if (r && 'abrir' in r) setElegida(r.abrir);
        }}
      />
      {avisoBusqueda && (
        <div class="aviso-busqueda" role="status">
          {avisoBusqueda}
        </div>
      )}
      <div class="chips" role="tablist">
        {v.chips.map((c) => {
          const activo = c.key === filtro;
          const color = c.color ?? 'var(--accent)';
          return (
            <button
              key={c.key}
              role="tab"
              aria-selected={activo}
              class={'chip' + (activo ? ' activo' : '')}
              style={activo ? { borderColor: color, color } : undefined}
              onClick={() => elegirChip(c.key)}
            >
              {c.label} · {c.n}
            </button>
          );
        })}
      </div>
      {v.filas.length === 0 ? (
        <Card class="ordenes-vacio">No hay órdenes aquí. Crea la primera con el botón azul.</Card>
      ) : (
        <div class="ordenes-filas">
          {v.filas.map((f) => (
            <Fila key={f.id} f={f} abrir={setElegida} />
          ))}
          {v.total > v.filas.length && <MasAlFinal onVisible={() => setCuantos((n) => n + PAGINA)} />}
        </div>
      )}
      {nueva && <OrdenNueva onClose={() => setNueva(false)} onCrear={crear} />}
      {elegida !== null && (
        <OrdenDetalle key={elegida} id={elegida} onClose={() => setElegida(null)} abrir={setElegida} />
      )}
      {etiqueta !== null && <ElegirEtiqueta id={etiqueta} onCerrar={() => setEtiqueta(null)} />}
    </section>
  );
}

// A row is drawn again only when its texts change: typing in an open order's notes
// re-renders the list behind it, and sixty unchanged rows need no diffing.
const Fila = memo(
  function Fila({ f, abrir }: { f: FilaOrden; abrir: (id: number) => void }) {
    return (
      <Card class="fila-orden" onClick={() => abrir(f.id)}>
        <div class="fila-emoji" aria-hidden="true">
          {f.emoji}
        </div>
        <div class="fila-textos">
          <div class="fila-titulo">{f.titulo}</div>
          <div class="fila-sub">
            {f.sub}
            {f.tecnico && <span class="fila-tecnico"> · 👷 {f.tecnico}</span>}
          </div>
        </div>
        <div class="fila-marcas">
          {f.promesa && <span class={'promesa' + (f.promesa.vencida ? ' vencida' : '')}>{f.promesa.texto}</span>}
          <Badge color={f.estado.color}>{f.estado.label}</Badge>
        </div>
        <div class="fila-cifras">
          <div class="fila-total">${f.total}</div>
          {f.debe !== null ? (
            <div class="fila-debe">debe ${f.debe}</div>
          ) : f.sinCargos ? (
            <div class="fila-sin-cargos">sin cargos</div>
          ) : (
            <div class="fila-pagado">pagado ✓</div>
          )}
        </div>
      </Card>
    );
  },
  (a, b) => a.abrir === b.abrir && JSON.stringify(a.f) === JSON.stringify(b.f),
);
