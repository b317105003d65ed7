// The owner's key: the card that stands in for a locked screen (creating the first
// PIN, or entering it) and the change form of the administration. Core holds the
// rules and the stored form; the slow digest is the engine's, off the page's thread.

import { useEffect, useRef, useState } from 'preact/hooks';
import { send, ver } from '../core';
import { derivarPin } from '../platform/cripto';
import { Icon } from './Icon';
import './pin.css';

type Mensaje = { ok: boolean; texto: string } | null;

// A masked field that keeps only the digits typed (at most six).
function CampoClave(props: {
  valor: string;
  onCambio: (v: string) => void;
  placeholder: string;
  onEnter?: (campo: HTMLInputElement) => void;
  enfocar?: boolean;
}) {
  const campo = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (props.enfocar) campo.current?.focus();
  }, []);
  return (
    <input
      ref={campo}
      class="inp pin-campo"
      type="password"
      inputMode="numeric"
      autoComplete="off"
      maxLength={6}
      placeholder={props.placeholder}
      aria-label={props.placeholder}
      value={props.valor}
      onInput={(e) => {
        const limpio = ver('admin/pin/digitos', { texto: e.currentTarget.value });
        e.currentTarget.value = limpio; // a refused character must not stay on screen
        props.onCambio(limpio);
      }}
      onKeyDown={(e) => e.key === 'Enter' && props.onEnter?.(e.currentTarget)}
    />
  );
}

// Validates a new PIN and stores its digest; the message when it is refused.
async function guardarPinNuevo(nuevo: string, repetido: string, forma: 'crear' | 'cambiar'): Promise<string | null> {
  const v = ver('admin/pin/validar', { nuevo, repetido, forma });
  if (v.mensaje !== null) return v.mensaje;
  const { sal, hash } = await derivarPin(nuevo, v.iteraciones);
  send('admin/pin/guardar', { sal, hash, desbloquear: forma === 'crear' });
  return null;
}

export function PinCard({ titulo, boton = 'Entrar' }: { titulo: string; boton?: string }) {
  const forma = ver('admin/pin/forma', {});
  return forma === 'crear' ? <CrearPin /> : <EntrarPin titulo={titulo} boton={boton} />;
}

function CrearPin() {
  const [nuevo, setNuevo] = useState('');
  const [repetido, setRepetido] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [ocupado, setOcupado] = useState(false);

  const crear = async () => {
    if (ocupado) return;
    setOcupado(true);
    try {
      setError(await guardarPinNuevo(nuevo, repetido, 'crear'));
    } finally {
      setOcupado(false);
    }
  };

  return (
    <div class="tarjeta tarjeta-pin" data-forma="crear">
      <Icon name="lock" size={40} color="var(--accent)" />
      <h2 class="pin-titulo">Crea tu clave de dueño</h2>
      <p class="pin-texto">
        Antes de entrar, crea una clave para proteger tus datos (ventas, clientes, balance). No uses 1234.
      </p>
      <div class="pin-campos">
        <CampoClave
          valor={nuevo}
          placeholder="Nueva clave (4 a 6 números)"
          enfocar
          onCambio={(v) => (setNuevo(v), setError(null))}
          // Enter goes on to the repeat while it is empty, then creates.
          onEnter={(campo) =>
            repetido === ''
              ? campo.parentElement?.querySelector<HTMLInputElement>('input:last-of-type')?.focus()
              : void crear()
          }
        />
        <CampoClave
          valor={repetido}
          placeholder="Repite la clave"
          onCambio={(v) => (setRepetido(v), setError(null))}
          onEnter={() => void crear()}
        />
      </div>
      {error && <div class="pin-error">{error}</div>}
      <button class="boton-primario pin-boton" disabled={ocupado} aria-busy={ocupado} onClick={() => void crear()}>
        {ocupado ? 'Guardando…' : 'Crear clave y entrar'}
      </button>
    </div>
  );
}

function EntrarPin({ titulo, boton }: { titulo: string; boton: string }) {
  const [valor, setValor] = useState('');
  const [mal, setMal] = useState(false);
  const [ocupado, setOcupado] = useState(false);
  const campo = useRef<HTMLInputElement>(null);
  useEffect(() => campo.current?.focus(), []);

  const entrar = async () => {
    if (ocupado) return;
    const pin = campo.current?.value ?? valor;
    const r = ver('admin/pin/entrar', { pin });
    let bien = r.resultado === 'bien';
    if (r.resultado === 'derivar') {
      setOcupado(true);
      try {
        const { hash } = await derivarPin(pin, r.iteraciones, r.sal);
        bien = ver('admin/pin/comprobar', { hash }).resultado === 'bien';
      } finally {
        setOcupado(false);
      }
    }
    if (r.resultado === 'bien' && r.rehacer) {
      // A PIN kept in plain digits by an old backup is stored as a digest from now on.
      void derivarPin(pin, r.iteraciones).then(({ sal, hash }) => send('admin/pin/guardar', { sal, hash }));
    }
    if (!bien) {
      setValor('');
      setMal(true);
      campo.current?.focus();
    }
  };

  return (
    <div class="tarjeta tarjeta-pin" data-forma="entrar">
      <Icon name="lock" size={44} color="var(--accent)" />
      <h2 class="pin-titulo">{titulo}</h2>
      <p class="pin-texto">Esta sección es solo para el dueño o encargado. Ingresa el PIN.</p>
      <input
        ref={campo}
        class="inp pin-entrada"
        type="password"
        inputMode="numeric"
        autoComplete="off"
        maxLength={6}
        placeholder="••••"
        aria-label="PIN"
        value={valor}
        onInput={(e) => (setValor(e.currentTarget.value), setMal(false))}
        onKeyDown={(e) => e.key === 'Enter' && void entrar()}
      />
      {mal && <div class="pin-error">PIN incorrecto</div>}
      <button class="boton-primario pin-boton" disabled={ocupado} aria-busy={ocupado} onClick={() => void entrar()}>
        {ocupado ? 'Comprobando…' : boton}
      </button>
    </div>
  );
}

// The administration's "Seguridad": a new PIN without asking the current one (the
// screen is open only while unlocked); the unlock stays in force.
export function CambiarPin() {
  const [nuevo, setNuevo] = useState('');
  const [repetido, setRepetido] = useState('');
  const [mensaje, setMensaje] = useState<Mensaje>(null);
  const [ocupado, setOcupado] = useState(false);

  const guardar = async () => {
    if (ocupado) return;
    setOcupado(true);
    try {
      const error = await guardarPinNuevo(nuevo, repetido, 'cambiar');
      if (error) setMensaje({ ok: false, texto: error });
      else {
        setNuevo('');
        setRepetido('');
        setMensaje({ ok: true, texto: '✓ Clave actualizada. Úsala la próxima vez que desbloquees.' });
      }
    } finally {
      setOcupado(false);
    }
  };

  return (
    <div class="cambiar-pin">
      <div class="cambiar-pin-campos">
        <label class="campo">
          <span class="lab">Nueva clave</span>
          <CampoClave valor={nuevo} placeholder="4 a 6 números" onCambio={(v) => (setNuevo(v), setMensaje(null))} />
        </label>
        <label class="campo">
          <span class="lab">Repetir clave</span>
          <CampoClave
            valor={repetido}
            placeholder="repite la clave"
            onCambio={(v) => (setRepetido(v), setMensaje(null))}
            onEnter={() => void guardar()}
          />
        </label>
      </div>
      <button class="boton-primario" disabled={ocupado} aria-busy={ocupado} onClick={() => void guardar()}>
        {ocupado ? 'Guardando…' : 'Guardar clave'}
      </button>
      {mensaje && <div class={mensaje.ok ? 'pin-bien' : 'pin-error'}>{mensaje.texto}</div>}
    </div>
  );
}
