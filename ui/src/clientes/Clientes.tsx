// The customers: built by core from the orders each time. The list with its
// search, and a customer's card with the edit, the merge, the devices and the
// history. Every text and rule comes from core.

import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { send, useVersion, ver, type FichaCliente } from '../core';
import { abrirWA } from '../documentos';
import { alerta, preguntar } from '../platform/dialogs';
import { Icon } from '../shell/Icon';
import { AlEnter, alPulsar, AvisoRif, Badge, Card, H, inp, MasAlFinal, Modal, useBorrador } from '../shell/widgets';
import { abrirOrden } from '../ordenes/abrir';
import './clientes.css';

const NEG = 'var(--neg)';
// Rows are drawn a page at a time as the list scrolls.
const PAGINA = 60;
const VERDE = 'var(--green)';

export function Clientes() {
  useVersion();
  const [busqueda, setBusqueda] = useState('');
  const [elegido, setElegido] = useState<string | null>(null);
  const [cuantos, setCuantos] = useState(PAGINA);
  const { filas, total } = ver('clientes/lista', { busqueda, desde: 0, cuantos });

  return (
    <section class="pantalla clientes" data-screen="clientes">
      <H title="Clientes" sub="Tu cartera de clientes se arma sola con cada orden. Aquí ves quién te debe." />
      <input
        class={inp + ' clientes-buscar'}
        type="search"
        placeholder="Buscar cliente…"
        value={busqueda}
        onInput={(e) => {
          setBusqueda(e.currentTarget.value);
          setCuantos(PAGINA);
        }}
      />
      {filas.length === 0 ? (
        <Card class="clientes-vacio">Sin clientes todavía.</Card>
      ) : (
        <div class="clientes-lista">
          {filas.map((f) => (
            <Card key={f.clave} class="fila-cliente" onClick={() => setElegido(f.clave)}>
              <span class="cliente-icono" aria-hidden="true">
                <Icon name="users" />
              </span>
              <div class="cliente-textos">
                <div class="cliente-nombre texto-registro">{f.nombre}</div>
                <div class="cliente-linea texto-registro">{f.linea}</div>
              </div>
              {f.debe ? <Badge color={NEG}>debe ${f.debe}</Badge> : <Badge color={VERDE}>solvente ✓</Badge>}
            </Card>
          ))}
          {total > filas.length && <MasAlFinal onVisible={() => setCuantos((n) => n + PAGINA)} />}
        </div>
      )}
      {elegido !== null && (
        <FichaDeCliente
          key={elegido}
          clave={elegido}
          busqueda={busqueda}
          onClave={setElegido}
          onClose={() => setElegido(null)}
        />
      )}
    </section>
  );
}

type Forma = 'nada' | 'editar' | 'fusionar';

function FichaDeCliente({
  clave,
  busqueda,
  onClave,
  onClose,
}: {
  clave: string;
  busqueda: string;
  onClave: (clave: string) => void;
  onClose: () => void;
}) {
  const f = ver('clientes/ficha', { clave });
  const [forma, setForma] = useState<Forma>('nada');
  // Whether the header had to cut the name: then the body shows it whole.
  const titulo = useRef<HTMLSpanElement>(null);
  const [cortado, setCortado] = useState(false);
  useLayoutEffect(() => {
    const t = titulo.current;
    const ahora = !!t && t.scrollHeight > t.clientHeight + 1;
    if (ahora !== cortado) setCortado(ahora);
  });
  if (!f) return null;
  return (
    <Modal
      maxWidth={560}
      onClose={onClose}
      title={
        <span class="ficha-titulo">
          <Icon name="users" />{' '}
          <span class="texto-registro" ref={titulo}>
            {f.nombre}
          </span>
        </span>
      }
      sub={<span class="texto-registro">{f.sub}</span>}
      acciones={
        f.tel && (
          <button class="ficha-wa" title="WhatsApp" aria-label="WhatsApp" onClick={() => abrirWA(f.tel, '')}>
            <Icon name="phone" />
          </button>
        )
      }
    >
      {cortado && <div class="ficha-nombre texto-registro">{f.nombre}</div>}
      {f.doc && (
        <div class="ficha-doc">
          Cédula / RIF: <span class="texto-registro">{f.doc}</span>
        </div>
      )}
      <div class="ficha-cifras">
        <div class="cifra">
          <div class="cifra-etiqueta">Facturado total</div>
          <div class="cifra-valor">${f.facturado}</div>
        </div>
        <div class="cifra">
          <div class="cifra-etiqueta">Saldo pendiente</div>
          <div class={'cifra-valor ' + (f.debe ? 'aviso' : 'bien')}>${f.saldo}</div>
        </div>
      </div>
      {forma === 'nada' && (
        <div class="ficha-acciones">
          <button class="boton-secundario" onClick={() => setForma('editar')}>
            ✎ Editar datos
          </button>
          <button class="boton-secundario" onClick={() => setForma('fusionar')}>
            ⇄ Fusionar
          </button>
        </div>
      )}
      {forma === 'editar' && <EditarCliente f={f} onHecho={onClave} onCerrar={() => setForma('nada')} />}
      {forma === 'fusionar' && <FusionarCliente f={f} busqueda={busqueda} onCerrar={() => setForma('nada')} />}
      {f.equipos.length > 0 && (
        <div class="ficha-seccion">
          <div class="ficha-subtitulo">Equipos ({f.equipos.length})</div>
          <div class="equipos-chips">
            {f.equipos.map((e, i) => (
              <div class="equipo-chip" key={i}>
                <div class="texto-registro">
                  {e.emoji} {e.titulo}
                </div>
                <div class="equipo-linea texto-registro">{e.linea}</div>
              </div>
            ))}
          </div>
        </div>
      )}
      <div class="ficha-seccion">
        <div class="ficha-subtitulo">Historial de trabajos</div>
        {f.historial.map((h, i) => (
          <div class="historial-trabajo" key={i}>
            <div class="historial-textos abre-orden" {...alPulsar(() => abrirOrden(h.id))}>
              <div>
                <b class="texto-registro">{h.nro}</b> <span style={{ color: h.estado.color }}>●</span>{' '}
                <span class="texto-registro" style={{ color: h.estado.color }}>
                  {h.estado.label}
                </span>
              </div>
              <div class="historial-linea texto-registro">{h.linea}</div>
              <div class="historial-fecha">{h.fecha}</div>
            </div>
            <div class="historial-montos">
              <div>${h.total}</div>
              {h.debe ? (
                <div class="neg">debe ${h.debe}</div>
              ) : h.sinCargos ? (
                <div class="sin-cargos">sin cargos</div>
              ) : (
                <div class="bien">pagado ✓</div>
              )}
            </div>
          </div>
        ))}
      </div>
    </Modal>
  );
}

function EditarCliente({
  f,
  onHecho,
  onCerrar,
}: {
  f: FichaCliente;
  onHecho: (clave: string) => void;
  onCerrar: () => void;
}) {
  const [nombre, setNombre] = useState(f.nombre);
  const [tel, setTel] = useState(f.tel);
  const [doc, setDoc] = useState(f.doc);
  const borrador = useBorrador<HTMLDivElement>(() => nombre !== f.nombre || tel !== f.tel || doc !== f.doc);
  const guardar = () => {
    let r = send('clientes/editar', { clave: f.clave, nombre, tel, doc });
    if (!('ok' in r)) return;
    if ('alerta' in r.ok) return alerta(r.ok.alerta);
    if ('pregunta' in r.ok) {
      if (!preguntar(r.ok.pregunta)) return; // the form stays open
      r = send('clientes/editar', { clave: f.clave, nombre, tel, doc, confirmado: true });
      if (!('ok' in r)) return;
    }
    if ('clave' in r.ok) {
      onCerrar();
      onHecho(r.ok.clave);
    }
  };
  return (
    <div ref={borrador}>
      <AlEnter class="ficha-forma" enfocar enviar={guardar}>
        <input
          class={inp}
          placeholder="Nombre"
          aria-label="Nombre"
          value={nombre}
          onInput={(e) => setNombre(e.currentTarget.value)}
        />
        <input
          class={inp}
          placeholder="Teléfono"
          aria-label="Teléfono"
          inputMode="tel"
          value={tel}
          onInput={(e) => setTel(e.currentTarget.value)}
        />
        <input
          class={inp}
          placeholder="Cédula / RIF (opcional)"
          aria-label="Cédula / RIF"
          value={doc}
          onInput={(e) => setDoc(e.currentTarget.value)}
        />
        <AvisoRif texto={doc} />
        <div class="ficha-acciones">
          <button class="boton-primario" onClick={guardar}>
            Guardar cambios
          </button>
          <button class="boton-secundario" onClick={onCerrar}>
            Cancelar
          </button>
        </div>
        <div class="ficha-nota">El cambio se aplica a todas las órdenes de este cliente.</div>
      </AlEnter>
    </div>
  );
}

function FusionarCliente({ f, busqueda, onCerrar }: { f: FichaCliente; busqueda: string; onCerrar: () => void }) {
  const candidatos = ver('clientes/candidatos', { clave: f.clave, busqueda });
  const fusionar = (otra: string, pregunta: string) => {
    if (!preguntar(pregunta)) return;
    send('clientes/fusionar', { clave: f.clave, otra });
    onCerrar();
  };
  return (
    <div class="ficha-forma">
      <div>
        Fusionar otro cliente con <span class="texto-registro">"{f.nombre}"</span>:
      </div>
      {candidatos.length === 0 ? (
        <div class="ficha-nota">No hay otros clientes para fusionar.</div>
      ) : (
        <ul class="candidatos">
          {candidatos.map((c) => (
            <li key={c.clave}>
              <span class="texto-registro">{c.texto}</span>
              <button class="boton-secundario" onClick={() => fusionar(c.clave, c.pregunta)}>
                Fusionar
              </button>
            </li>
          ))}
        </ul>
      )}
      <button class="boton-secundario" onClick={onCerrar}>
        Cancelar
      </button>
    </div>
  );
}
