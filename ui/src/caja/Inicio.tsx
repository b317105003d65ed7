// The start screen: greeting and rate, the first steps while there is no order, the
// figures of the day, overdue and coming deliveries, and the orders ready to go.

import { useState } from 'preact/hooks';
import { PAGINA_INICIO, send, useVersion, ver } from '../core';
import { avisarPorWA } from '../documentos';
import { Icon } from '../shell/Icon';
import { abrirLista, abrirOrden } from '../ordenes/abrir';
import { LineaTasa } from '../shell/LineaTasa';
import { alPulsar, Card, H, MasAlFinal } from '../shell/widgets';
import './caja.css';

const PASOS = [
  [
    'Crea tu primera orden',
    'Con el botón azul de abajo. Registra el cliente, su equipo, la falla y (si quieres) una foto al recibirlo.',
  ],
  [
    'Carga tus trabajos frecuentes',
    'En Administrador 🔒 → Trabajos frecuentes. Les pones precio una vez y después se agregan a cada orden con un toque.',
  ],
  [
    'Registra tus repuestos',
    'En la pestaña Repuestos 🔒: costo, stock y margen. Al usarlos en una orden se descuentan solos.',
  ],
  ['Cierra tu día', 'En Cierre del día 🔒 ves cuánto vendiste, cobraste y ganaste. Puedes generarlo e imprimirlo.'],
];

// Ready orders are drawn a page at a time as the screen scrolls.
const PAGINA = PAGINA_INICIO;

export function Inicio() {
  useVersion();
  const [cuantas, setCuantas] = useState(PAGINA);
  const v = ver('caja/inicio/vista', { cuantas });
  return (
    <section class="pantalla inicio" data-screen="home">
      <H title={<span class="texto-registro">{v.saludo}</span>} sub={v.sub} />
      <LineaTasa tasa={v.tasa} />
      {v.guia && (
        <Card class="caja-tarjeta guia">
          <div class="caja-titulo">🚀 Primeros pasos — así se trabaja con VORA</div>
          {PASOS.map(([titulo, texto], i) => (
            <div class="paso" key={i}>
              <span class="paso-numero">{i + 1}</span>
              <div>
                <b>{titulo}</b>
                <div class="paso-texto">{texto}</div>
              </div>
            </div>
          ))}
          <hr class="separador" />
          <div class="caja-nota">
            🔒 Las secciones con candado se abren con tu clave de dueño — la creas la primera vez que entres a una. Esta
            guía desaparece al crear tu primera orden.
          </div>
        </Card>
      )}
      <div class="cifras-inicio">
        <Cifra icono="clipboard" label="Órdenes activas" valor={String(v.activas)} linea={v.lineaActivas} />
        <Cifra icono="dollar" label="Por cobrar" valor={v.porCobrar} linea={v.porCobrarBs} clase="monto-ambar" />
        <Cifra icono="banknote" label="Cobrado hoy" valor={v.cobradoHoy} linea={v.cobradoHoyBs} clase="monto-pos" />
      </div>
      {v.vencidas && (
        <div class="vencidas texto-registro" role="alert">
          {v.vencidas}
          <div class="vencidas-ordenes">
            {v.vencidasOrdenes.map((o) => (
              <button key={o.id} class="enlace" onClick={() => abrirOrden(o.id)}>
                Abrir {o.nro}
              </button>
            ))}
            {v.vencidasMas && (
              <button class="enlace" onClick={() => abrirLista('vencidas')}>
                {v.vencidasMas}
              </button>
            )}
          </div>
        </div>
      )}
      {v.proximas.length > 0 && (
        <div class="proximas">
          <div class="proximas-titulo">⏰ Entregas próximas ({v.proximas.length})</div>
          {v.proximas.map((p) => (
            <div class="proxima" key={p.id}>
              <div class="proxima-textos abre-orden" {...alPulsar(() => abrirOrden(p.id))}>
                <div class="texto-registro">
                  <b>{p.nro}</b> · {p.cliente}
                </div>
                <div class="proxima-linea texto-registro">{p.linea}</div>
              </div>
              {p.tel && (
                <button class="boton-recordar" onClick={() => avisarPorWA(p.id)}>
                  <Icon name="phone" /> Recordar
                </button>
              )}
            </div>
          ))}
        </div>
      )}
      <button class="boton-primario boton-ancho con-icono" onClick={() => send('app/ir', { id: 'ordenes' })}>
        <Icon name="plus" /> Nueva orden de servicio
      </button>
      {v.listas.length > 0 && (
        <>
          <div class="listas-titulo">✓ Listas para entregar — avísales por WhatsApp</div>
          {v.listas.map((l) => (
            <Card class="lista-entregar" key={l.id}>
              <span class="lista-emoji" aria-hidden="true">
                {l.emoji}
              </span>
              <div class="lista-textos abre-orden" {...alPulsar(() => abrirOrden(l.id))}>
                <b class="texto-registro">{l.titulo}</b>
                <div class="lista-linea texto-registro">{l.linea}</div>
              </div>
              <button class="boton-avisar" onClick={() => avisarPorWA(l.id)}>
                <Icon name="whatsapp" /> Avisar
              </button>
            </Card>
          ))}
          {v.totalListas > v.listas.length && <MasAlFinal onVisible={() => setCuantas((n) => n + PAGINA)} />}
        </>
      )}
    </section>
  );
}

function Cifra({
  icono,
  label,
  valor,
  linea,
  clase,
}: {
  icono: string;
  label: string;
  valor: string;
  linea: string;
  clase?: string;
}) {
  return (
    <Card class="cifra-inicio">
      <div class={'cifra-label ' + (clase ?? '')}>
        <Icon name={icono} /> {label}
      </div>
      <div class="cifra-grande">{valor}</div>
      <div class="cifra-linea">{linea}</div>
    </Card>
  );
}
