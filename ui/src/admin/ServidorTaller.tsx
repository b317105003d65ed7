// "Trabajar con el servidor del taller": join this PC to the shop's server with the
// code another PC shows (or by naming a server the shop already runs), see whether
// it is reached, show the code to the next PC, or go back to working alone.

import { useEffect, useState } from 'preact/hooks';
import { preguntar } from '../platform/dialogs';
import {
  codigoDeConexion,
  dejarServidor,
  escucharServidorEstado,
  estadoServidor,
  unirse,
  type Union,
} from '../platform/servidor';
import { inp } from '../shell/widgets';

function useEstado() {
  const [, redibujar] = useState(0);
  useEffect(() => escucharServidorEstado(() => redibujar((n) => n + 1)), []);
  return estadoServidor();
}

export function ServidorTaller() {
  const e = useEstado();
  const [codigo, setCodigo] = useState('');
  const [propio, setPropio] = useState({ host: '', puerto: '5432', base: '', usuario: '', clave: '' });
  const [otro, setOtro] = useState(false);
  const [ocupado, setOcupado] = useState(false);
  const [error, setError] = useState('');
  const [mostrado, setMostrado] = useState('');

  const unir = async (u: Union) => {
    if (ocupado) return;
    setOcupado(true);
    setError('');
    try {
      await unirse(u);
    } catch (err) {
      setError(err instanceof Error ? err.message : String(err));
    } finally {
      setOcupado(false);
    }
  };

  if (e.usado)
    return (
      <div class="servidor-taller">
        <p class="respaldo-texto" role="status">
          {e.conectado
            ? `✅ Este equipo trabaja con el servidor del taller (${e.host ?? ''}, base ${e.base ?? ''}).`
            : `⚠️ Sin conexión con el servidor del taller${e.error ? ': ' + e.error : '.'} Los cambios se guardan en este equipo y se enviarán cuando vuelva.`}
        </p>
        <div class="respaldo-botones">
          <button class="boton-secundario" onClick={() => void codigoDeConexion().then(setMostrado)}>
            Mostrar el código para otro equipo
          </button>
          <button
            class="boton-secundario"
            onClick={() => {
              if (
                preguntar(
                  '¿Dejar de usar el servidor? Este equipo se queda con sus datos y deja de recibir los de los otros.',
                )
              )
                void dejarServidor();
            }}
          >
            Dejar de usar el servidor
          </button>
        </div>
        {mostrado && (
          <>
            <p class="respaldo-texto">
              Pega este código en el otro equipo (Administrador → Trabajar con el servidor del taller). Lleva la
              contraseña del servidor: no lo compartas fuera del taller.
            </p>
            <textarea
              class={inp + ' servidor-codigo'}
              readOnly
              value={mostrado}
              rows={4}
              aria-label="Código de conexión"
            />
          </>
        )}
      </div>
    );

  return (
    <div class="servidor-taller">
      <p class="respaldo-texto">
        Con el servidor del taller, las computadoras del taller trabajan con los mismos datos al momento: un abono en el
        mostrador aparece en el banco de trabajo. Cada equipo guarda también su copia y sigue trabajando si se corta la
        red.
      </p>
      <label class="servidor-etiqueta" for="servidor-codigo">
        Código de conexión (se muestra en el equipo que ya usa el servidor)
      </label>
      <textarea
        id="servidor-codigo"
        class={inp + ' servidor-codigo'}
        rows={3}
        placeholder="VORA1-…"
        value={codigo}
        onInput={(x) => setCodigo(x.currentTarget.value)}
      />
      <p class="respaldo-texto">
        Si el servidor ya tiene los datos del taller, este equipo los recibe y los suyos quedan en una copia de
        seguridad. Si está vacío, recibe los de este equipo.
      </p>
      <div class="respaldo-botones">
        <button class="boton-primario" disabled={ocupado || !codigo.trim()} onClick={() => void unir({ codigo })}>
          {ocupado ? 'Uniendo…' : 'Unir este equipo'}
        </button>
        <button class="enlace" onClick={() => setOtro(!otro)} aria-expanded={otro}>
          Usar un servidor que ya tiene el taller
        </button>
      </div>
      {otro && (
        <div class="servidor-propio">
          {(
            [
              ['host', 'Dirección del servidor'],
              ['puerto', 'Puerto'],
              ['base', 'Base de datos'],
              ['usuario', 'Usuario'],
              ['clave', 'Contraseña'],
            ] as const
          ).map(([k, etiqueta]) => (
            <input
              key={k}
              class={inp}
              type={k === 'clave' ? 'password' : 'text'}
              aria-label={etiqueta}
              placeholder={etiqueta}
              value={propio[k]}
              onInput={(x) => setPropio({ ...propio, [k]: x.currentTarget.value })}
            />
          ))}
          <button
            class="boton-primario"
            disabled={ocupado || !propio.host.trim() || !propio.base.trim() || !propio.usuario.trim()}
            onClick={() => void unir({ ...propio, puerto: Number(propio.puerto) || 5432 })}
          >
            {ocupado ? 'Uniendo…' : 'Unir con este servidor'}
          </button>
        </div>
      )}
      <p class="respaldo-texto">
        ¿Todavía no hay servidor? Este equipo puede serlo: el programa lo crea con el PostgreSQL instalado en él y lo
        mantiene en marcha. Este equipo debe quedar encendido mientras trabajen los otros.
      </p>
      <div class="respaldo-botones">
        <button class="boton-secundario" disabled={ocupado} onClick={() => void unir({ crear: true })}>
          {ocupado ? 'Preparando…' : 'Crear el servidor del taller en este equipo'}
        </button>
      </div>
      {error && (
        <p class="servidor-error" role="alert">
          {error}
        </p>
      )}
    </div>
  );
}
