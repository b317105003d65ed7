// Slow file work in progress: a quiet pill in a corner with a moving bar.

import { useEffect, useState } from 'preact/hooks';
import { escucharProgreso } from '../platform/progreso';

export function Progreso() {
  const [etiqueta, setEtiqueta] = useState<string | null>(null);
  useEffect(() => escucharProgreso(setEtiqueta), []);
  if (!etiqueta) return null;
  return (
    <div class="progreso" role="status" aria-live="polite">
      <span>{etiqueta}</span>
      <div class="progreso-barra" aria-hidden="true">
        <i />
      </div>
    </div>
  );
}
