// The rate's day in one quiet line. While the rate is behind the day's, the line
// opens the rate's editor (the administration asks for the owner's PIN first).

import { send, type LineaTasa as Linea } from '../core';

let enfocarTasa = false;

// The editor asks once, when it is drawn, whether it was opened from this line.
export function pedidaLaTasa(): boolean {
  const r = enfocarTasa;
  enfocarTasa = false;
  return r;
}

export function LineaTasa({ tasa }: { tasa: Linea }) {
  if (!tasa.atrasada) return <div class="linea-tasa">{tasa.texto}</div>;
  return (
    <button
      class="linea-tasa atrasada"
      onClick={() => {
        enfocarTasa = true;
        send('app/ir', { id: 'admin' });
      }}
    >
      ⚠️ {tasa.texto}
    </button>
  );
}
