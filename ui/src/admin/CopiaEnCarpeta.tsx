// The encrypted copy in a folder of the owner's choice: choose the folder and a
// passphrase, see when the last copy went there, restore from it.

import { useEffect, useState } from 'preact/hooks';
import { ver, type GrupoCopias } from '../core';
import { reiniciar } from '../platform/backup';
import {
  activarCarpeta,
  copiarEnCarpeta,
  elegirCarpeta,
  escucharCarpeta,
  estadoCarpeta,
  hayClave,
  listarCarpeta,
  olvidarCarpeta,
  recordarFrase,
  restaurarDeCarpeta,
  type EstadoCarpeta,
} from '../platform/carpeta';
import { preguntar } from '../platform/dialogs';
import { Modal, inp } from '../shell/widgets';
import { ListaCopias } from './ListaCopias';

const REFRESCO_MS = 30000;

// A passphrase field; Enter runs `onEnter` when given.
function CampoFrase(props: {
  etiqueta: string;
  placeholder?: string;
  valor: string;
  onCambio: (v: string) => void;
  onEnter?: () => void;
}) {
  return (
    <input
      class={inp}
      type="password"
      placeholder={props.placeholder ?? props.etiqueta}
      aria-label={props.etiqueta}
      value={props.valor}
      onInput={(e) => props.onCambio(e.currentTarget.value)}
      onKeyDown={(e) => e.key === 'Enter' && props.onEnter?.()}
    />
  );
}

export function CopiaEnCarpeta() {
  const [estado, setEstado] = useState<EstadoCarpeta | null>(null);
  const [pendiente, setPendiente] = useState<string | null>(null);
  const [restaurando, setRestaurando] = useState(false);

  useEffect(() => {
    let vivo = true;
    const cargar = () => void estadoCarpeta().then((e) => vivo && setEstado(e));
    cargar();
    const quitar = escucharCarpeta(cargar);
    const t = setInterval(cargar, REFRESCO_MS);
    return () => {
      vivo = false;
      quitar();
      clearInterval(t);
    };
  }, []);

  if (!estado) return null; // without the desktop host there is no folder to reach

  const elegir = async () => {
    const c = await elegirCarpeta();
    if (c) setPendiente(c);
  };

  if (pendiente)
    return (
      <div class="carpeta" data-forma="nueva">
        <p class="respaldo-texto">
          Carpeta elegida: <b class="carpeta-ruta">{pendiente}</b>
        </p>
        <NuevaFrase onListo={() => setPendiente(null)} onCancelar={() => setPendiente(null)} />
      </div>
    );

  const v = ver('admin/carpeta/vista', { ...estado, clave: hayClave() });
  return (
    <div class="carpeta" data-forma={v.forma}>
      <div class="carpeta-titulo">☁️ Copia cifrada en una carpeta</div>
      {v.forma === 'elegir' ? (
        <>
          <p class="respaldo-texto">{v.texto}</p>
          <button class="boton-secundario" onClick={() => void elegir()}>
            Elegir carpeta
          </button>
        </>
      ) : (
        <>
          <p class="respaldo-texto">
            Carpeta: <b class="carpeta-ruta">{v.carpeta}</b>
          </p>
          <p class="respaldo-texto carpeta-ultima">{v.ultima}</p>
          {v.aviso && <div class="mensaje mal carpeta-aviso">{v.aviso}</div>}
          {v.forma === 'clave' && <PedirFrase texto={v.texto!} />}
          <Acciones
            activa={v.forma === 'activa'}
            onElegir={() => void elegir()}
            onRestaurar={() => setRestaurando(true)}
          />
        </>
      )}
      {restaurando && <RestaurarDeCarpeta onCerrar={() => setRestaurando(false)} />}
    </div>
  );
}

function Acciones(props: { activa: boolean; onElegir: () => void; onRestaurar: () => void }) {
  const [copiando, setCopiando] = useState<string>('');
  const copiar = async () => {
    setCopiando('Copiando…');
    setCopiando((await copiarEnCarpeta()) ? 'Copia guardada ✓' : 'No se pudo copiar en la carpeta');
  };
  const dejar = () => {
    if (preguntar('¿Dejar de copiar en esta carpeta? Las copias que ya están allí se quedan.')) void olvidarCarpeta();
  };
  return (
    <div class="copias-accion carpeta-acciones">
      {props.activa && (
        <button class="boton-secundario" onClick={() => void copiar()}>
          Copiar ahora
        </button>
      )}
      <button class="boton-secundario" onClick={props.onRestaurar}>
        Restaurar desde la carpeta
      </button>
      <button class="boton-secundario" onClick={props.onElegir}>
        Cambiar carpeta
      </button>
      <button class="enlace negativo" onClick={dejar}>
        Dejar de copiar
      </button>
      {copiando && <span class="copias-estado">{copiando}</span>}
    </div>
  );
}

function NuevaFrase({ onListo, onCancelar }: { onListo: () => void; onCancelar: () => void }) {
  const [frase, setFrase] = useState('');
  const [repetida, setRepetida] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [ocupado, setOcupado] = useState(false);
  const activar = async () => {
    if (ocupado) return;
    const m = ver('admin/carpeta/frase', { frase, repetida });
    if (m) return setError(m);
    setOcupado(true);
    const ok = await activarCarpeta(frase);
    setOcupado(false);
    if (ok) onListo();
    else setError('No se pudo usar esa carpeta. Prueba con otra.');
  };
  return (
    <>
      <p class="respaldo-texto">
        Elige una contraseña para cifrar las copias. Guárdala bien: sin ella nadie puede abrirlas, ni siquiera tú.
      </p>
      <div class="carpeta-frases">
        <CampoFrase etiqueta="Contraseña de las copias" valor={frase} onCambio={(v) => (setFrase(v), setError(null))} />
        <CampoFrase
          etiqueta="Repite la contraseña"
          valor={repetida}
          onCambio={(v) => (setRepetida(v), setError(null))}
          onEnter={() => void activar()}
        />
      </div>
      {error && <div class="mensaje mal">{error}</div>}
      <div class="copias-accion">
        <button class="boton-primario" disabled={ocupado} onClick={() => void activar()}>
          {ocupado ? 'Preparando…' : 'Activar copia cifrada'}
        </button>
        <button class="enlace" onClick={onCancelar}>
          Cancelar
        </button>
      </div>
    </>
  );
}

function PedirFrase({ texto }: { texto: string }) {
  const [frase, setFrase] = useState('');
  const [error, setError] = useState(false);
  const [ocupado, setOcupado] = useState(false);
  const seguir = async () => {
    if (ocupado) return;
    setOcupado(true);
    const ok = await recordarFrase(frase);
    setOcupado(false);
    if (!ok) {
      setFrase('');
      setError(true);
    }
  };
  return (
    <>
      <p class="respaldo-texto">{texto}</p>
      <div class="carpeta-frases">
        <CampoFrase
          etiqueta="Contraseña de las copias"
          valor={frase}
          onCambio={(v) => (setFrase(v), setError(false))}
          onEnter={() => void seguir()}
        />
        <button class="boton-primario" disabled={ocupado} onClick={() => void seguir()}>
          {ocupado ? 'Comprobando…' : 'Seguir copiando'}
        </button>
      </div>
      {error && <div class="mensaje mal">La contraseña no es correcta.</div>}
    </>
  );
}

function RestaurarDeCarpeta({ onCerrar }: { onCerrar: () => void }) {
  // null while looking; 'falta' when the folder is not there (a USB stick pulled out).
  const [copias, setCopias] = useState<GrupoCopias[] | 'falta' | null>(null);
  const [elegida, setElegida] = useState<string | null>(null);
  const [frase, setFrase] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [ocupado, setOcupado] = useState(false);
  useEffect(() => void listarCarpeta().then((l) => setCopias(l ?? 'falta')), []);

  const restaurar = async () => {
    if (!elegida || ocupado) return;
    setOcupado(true);
    const r = await restaurarDeCarpeta(elegida, frase);
    setOcupado(false);
    if (r === 'hecha') return void reiniciar();
    setError('No se pudo abrir la copia: la contraseña no es correcta o el archivo está dañado. No se cambió nada.');
  };

  return (
    <Modal
      title="Restaurar desde la carpeta"
      sub="Se reemplazan los datos actuales y la app se recarga."
      onClose={onCerrar}
    >
      {copias === null ? (
        <p class="respaldo-texto">Buscando copias…</p>
      ) : copias === 'falta' ? (
        <p class="respaldo-texto">No encuentro la carpeta de las copias. ¿Está conectada la memoria USB?</p>
      ) : copias.length === 0 ? (
        <p class="respaldo-texto">No hay copias en la carpeta.</p>
      ) : (
        <ListaCopias
          grupos={copias}
          elegida={elegida}
          boton={(nombre) => (
            <button class="boton-secundario" onClick={() => (setElegida(nombre), setError(null))}>
              {nombre === elegida ? 'Elegida' : 'Elegir'}
            </button>
          )}
        />
      )}
      {elegida && (
        <div class="carpeta-frases">
          <CampoFrase
            etiqueta="Contraseña de la copia"
            placeholder="Contraseña de las copias"
            valor={frase}
            onCambio={(v) => (setFrase(v), setError(null))}
            onEnter={() => void restaurar()}
          />
          <button class="boton-primario" disabled={ocupado} onClick={() => void restaurar()}>
            {ocupado ? 'Abriendo…' : 'Restaurar'}
          </button>
        </div>
      )}
      {error && <div class="mensaje mal">{error}</div>}
    </Modal>
  );
}
