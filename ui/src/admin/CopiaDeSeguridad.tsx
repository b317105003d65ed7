// The administration's "Copia de seguridad" section: the manual export and
// import, the automatic copies on this computer, then the copy in a folder.

import { useEffect, useRef, useState } from 'preact/hooks';
import { ver } from '../core';
import { doBackup, listarCopias, reiniciar, restaurarCopia } from '../platform/backup';
import { leerImportacion } from '../platform/restaurar';
import { preguntar } from '../platform/dialogs';
import { exportarDatos } from '../platform/archivos';
import { Icon } from '../shell/Icon';
import { Sec } from '../shell/widgets';
import { CopiaEnCarpeta } from './CopiaEnCarpeta';
import { ListaCopias } from './ListaCopias';
import type { GrupoCopias } from '../core';
import './copias.css';

type Mensaje = { ok: boolean; texto: string } | null;

export function CopiaDeSeguridad() {
  return (
    <Sec icon="💾" title="Copia de seguridad">
      <RespaldoCard />
      <hr class="separador" />
      <CopiasAutoTaller />
      <hr class="separador" />
      <CopiaEnCarpeta />
    </Sec>
  );
}

export function RespaldoCard() {
  const [mensaje, setMensaje] = useState<Mensaje>(null);
  const selector = useRef<HTMLInputElement>(null);
  const guardando = useRef(false);

  const exportar = async () => {
    if (guardando.current) return; // a second click while the save dialog is up
    guardando.current = true;
    try {
      await exportarUnaVez();
    } finally {
      guardando.current = false;
    }
  };
  const exportarUnaVez = async () => {
    const g = await exportarDatos();
    if (!g) {
      setMensaje({ ok: false, texto: 'No se pudo generar el respaldo.' });
      return;
    }
    if (g.estado === 'cancelado') return; // the owner changed their mind: nothing to say
    setMensaje(
      g.estado === 'guardado'
        ? { ok: true, texto: '✓ Respaldo descargado. Guárdalo en un pendrive o en la nube.' }
        : { ok: false, texto: 'No se pudo guardar el archivo' + (g.razon ? ': ' + g.razon : '.') },
    );
  };

  const importar = async (archivo: File | undefined) => {
    if (selector.current) selector.current.value = ''; // the same file may be chosen again
    if (!archivo) return;
    const leida = await leerImportacion(archivo);
    if ('fallo' in leida) {
      setMensaje({ ok: false, texto: leida.fallo });
      return;
    }
    // Everything is replaced: said first, with what goes and what comes.
    if (leida.pregunta && !preguntar(leida.pregunta)) {
      leida.soltar();
      return;
    }
    const fallo = await leida.escribir();
    if (fallo !== null) {
      setMensaje({ ok: false, texto: fallo });
      return;
    }
    setMensaje({ ok: true, texto: '✓ Datos restaurados. La app se recargará…' });
    setTimeout(() => void reiniciar(), 900);
  };

  return (
    <div class="respaldo">
      <p class="respaldo-texto">
        Descarga <b>todos los datos del taller</b> (órdenes, clientes, repuestos, gastos, tarifas y perfil) en un solo
        archivo. Sirve para pasarte a otra PC o restaurar después de un daño del equipo.
      </p>
      <div class="respaldo-botones">
        <button class="boton-primario ph" onClick={() => void exportar()}>
          <Icon name="download" /> Descargar respaldo
        </button>
        <button class="boton-secundario ph" onClick={() => selector.current?.click()}>
          <Icon name="upload" /> Restaurar desde archivo
        </button>
        <input
          ref={selector}
          type="file"
          accept=".json,application/json"
          hidden
          onChange={(e) => void importar(e.currentTarget.files?.[0])}
        />
      </div>
      {mensaje && <div class={'mensaje ' + (mensaje.ok ? 'bien' : 'mal')}>{mensaje.texto}</div>}
    </div>
  );
}

export function CopiasAutoTaller() {
  const [grupos, setGrupos] = useState<GrupoCopias[]>([]);
  const [estado, setEstado] = useState('');

  const cargar = async () => {
    const lista = await listarCopias(setGrupos);
    if (lista) setGrupos(lista); // a failed listing leaves the list as it was
  };
  useEffect(() => void cargar(), []);

  const respaldar = async () => {
    setEstado('Guardando…');
    setEstado((await doBackup()) ? 'Copia guardada ✓' : 'No se pudo');
    await cargar();
  };

  const restaurar = async (nombre: string) => {
    if (!preguntar(ver('store/copias/preguntaCopia', { nombre }))) return;
    if (await restaurarCopia(nombre)) await reiniciar();
    else setEstado('No se pudo leer la copia');
  };

  return (
    <div class="copias-auto">
      <p class="respaldo-texto">Copias automáticas en este equipo (se guardan solas al usar la app).</p>
      <div class="copias-accion">
        <button class="boton-secundario ph" onClick={() => void respaldar()}>
          Respaldar ahora
        </button>
        {estado && <span class="copias-estado">{estado}</span>}
      </div>
      {grupos.length > 0 && (
        <ListaCopias
          grupos={grupos}
          boton={(nombre) => (
            <button class="boton-secundario" onClick={() => void restaurar(nombre)}>
              Restaurar
            </button>
          )}
        />
      )}
    </div>
  );
}
