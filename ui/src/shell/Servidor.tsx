// The shop's server on every screen: a quiet line while it cannot be reached (this
// PC goes on with its copy, and sends what changed once it is back), and the
// question when a member was changed differently on two PCs at once.

import { useEffect, useState } from 'preact/hooks';
import { abrirOrden } from '../ordenes/abrir';
import { choquesPendientes, elegir, escucharServidorEstado, estadoServidor, type Choque } from '../platform/servidor';

function useServidor(): void {
  const [, redibujar] = useState(0);
  useEffect(() => {
    const dejar = escucharServidorEstado(() => redibujar((n) => n + 1));
    redibujar((n) => n + 1);
    return dejar;
  }, []);
}

export function LineaServidor() {
  useServidor();
  const e = estadoServidor();
  if (!e.usado || e.conectado) return null;
  return (
    <p class="aviso-carpeta aviso-servidor" role="status">
      Sin conexión con el servidor del taller: los cambios se guardan en este equipo y se enviarán cuando vuelva.
    </p>
  );
}

// A value as the owner reads it: a text without its quotes.
function legible(valor: string): string {
  if (valor === '') return '(nada)';
  try {
    const v: unknown = JSON.parse(valor);
    return typeof v === 'string' ? v || '(vacío)' : JSON.stringify(v);
  } catch {
    return valor;
  }
}

export function ChoquesServidor() {
  useServidor();
  const lista = choquesPendientes();
  if (!lista.length) return null;
  const c: Choque = lista[0];
  return (
    <div class="choque-servidor" role="alertdialog" aria-label="Cambio en dos equipos">
      <p class="choque-titulo">
        🔀 {c.orden ? 'Una orden' : 'Un dato del taller'} cambió en los dos equipos a la vez ({c.ruta}). ¿Cuál queda? El
        otro valor se anota en el historial.
      </p>
      <div class="choque-opciones">
        <button class="boton-secundario" onClick={() => elegir(c, c.mio)}>
          Este equipo: {legible(c.mio)}
        </button>
        <button class="boton-secundario" onClick={() => elegir(c, c.suyo)}>
          El otro equipo: {legible(c.suyo)}
        </button>
        {c.orden ? (
          <button class="enlace" onClick={() => abrirOrden(c.orden)}>
            Abrir la orden
          </button>
        ) : null}
      </div>
      {lista.length > 1 && <p class="choque-mas">y {lista.length - 1} más</p>}
    </div>
  );
}
