// The device's photos: chosen (several at once, six at most), shown as a strip of
// thumbnails, opened large on a click with the others a key away.

import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { hecho } from '../core';
import { preguntar } from '../platform/dialogs';
import { guardarFoto } from '../platform/imagen';
import { Modal } from '../shell/widgets';
import { comprimirConGrande } from './foto';
import './fotos.css';

export interface Elegida {
  foto: string;
  grande: string; // "" when the picture is no larger than its small one
}

// The chosen files that are pictures, reduced (small and large) and kept by the host,
// at most `cuantas` of them in the order chosen; a file that is no picture is left out.
export async function fotosElegidas(archivos: FileList | null, cuantas: number): Promise<Elegida[]> {
  const r: Elegida[] = [];
  for (const a of [...(archivos ?? [])]) {
    if (r.length >= cuantas) break;
    const c = await comprimirConGrande(a);
    const foto = await guardarFoto(c?.foto ?? '');
    if (foto) r.push({ foto, grande: c?.grande ? await guardarFoto(c.grande) : '' });
  }
  return r;
}

// A photo the store no longer has is left out, never shown broken.
function Miniatura({ src, n, onAbrir }: { src: string; n: number; onAbrir: () => void }) {
  const [rota, setRota] = useState(false);
  if (rota) return null;
  return (
    <button class="foto-tira-boton" onClick={onAbrir} aria-label={`Ver la foto ${n} en grande`}>
      <img src={src} width={48} height={48} alt={`Foto ${n} del equipo`} onError={() => setRota(true)} />
    </button>
  );
}

export function TiraDeFotos({
  id,
  fotos,
  grandes,
  libres,
}: {
  id: number;
  fotos: string[];
  grandes: (string | null)[];
  libres: number; // how many more the order takes
}) {
  const [abierta, setAbierta] = useState<number | null>(null);
  const archivo = useRef<HTMLInputElement>(null);
  const elegir = async (e: { currentTarget: HTMLInputElement }) => {
    const input = e.currentTarget;
    const archivos = input.files;
    const nuevas = await fotosElegidas(archivos, libres);
    input.value = ''; // the same file may be chosen again
    for (const { foto, grande } of nuevas) hecho('ordenes/fotos/agregar', { id, foto, grande });
  };
  const quitarFoto = (i: number) => {
    if (!preguntar('¿Quitar esta foto de la orden? Queda anotado en el historial.')) return;
    hecho('ordenes/fotos/quitar', { id, indice: i });
    setAbierta(null);
  };
  return (
    <div class="fotos">
      {fotos.map((f, i) => (
        <Miniatura key={`${i}:${f}`} src={f} n={i + 1} onAbrir={() => setAbierta(i)} />
      ))}
      {libres > 0 && (
        <button class="boton-foto chico" onClick={() => archivo.current!.click()}>
          📷 {fotos.length ? 'Agregar foto' : 'Agregar foto del equipo'}
        </button>
      )}
      <input ref={archivo} type="file" accept="image/*" multiple hidden onChange={elegir} />
      {abierta !== null && abierta < fotos.length && (
        <VerFoto
          fotos={fotos.map((f, i) => grandes[i] ?? f)}
          inicio={abierta}
          onQuitar={quitarFoto}
          onClose={() => setAbierta(null)}
        />
      )}
    </div>
  );
}

// One photo as large as the window allows; ← and → go through the others.
export function VerFoto({
  fotos,
  inicio,
  onQuitar,
  onClose,
}: {
  fotos: string[];
  inicio: number;
  onQuitar?: (i: number) => void;
  onClose: () => void;
}) {
  const [i, setI] = useState(inicio);
  const n = fotos.length;
  const ir = (paso: number) => setI((x) => (x + paso + n) % n);
  // Before the first paint: a key pressed the moment the photo shows is its own.
  useLayoutEffect(() => {
    const tecla = (e: KeyboardEvent) => {
      if (e.key === 'ArrowLeft') ir(-1);
      else if (e.key === 'ArrowRight') ir(1);
    };
    document.addEventListener('keydown', tecla);
    return () => document.removeEventListener('keydown', tecla);
  }, [n]);
  return (
    <Modal
      title={`Foto ${i + 1} de ${n}`}
      maxWidth={900}
      onClose={onClose}
      footer={
        <>
          {onQuitar && (
            <button class="boton-secundario" onClick={() => onQuitar(i)}>
              Quitar esta foto
            </button>
          )}
          {n > 1 && (
            <>
              <button class="boton-secundario" aria-label="Foto anterior" onClick={() => ir(-1)}>
                ←
              </button>
              <button class="boton-secundario" aria-label="Foto siguiente" onClick={() => ir(1)}>
                →
              </button>
            </>
          )}
        </>
      }
    >
      <img class="foto-grande" src={fotos[i]} alt={`Foto ${i + 1} del equipo`} />
    </Modal>
  );
}
