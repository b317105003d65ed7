// Printing, set once at the counter: the receipt roll's width (the papers lay
// themselves out for it) and, in the desktop program, the printer for receipts and the
// one for tags, so "Imprimir" prints without asking.

import { useEffect, useState } from 'preact/hooks';
import { send, type VistaAdmin } from '../core';
import { elegirImpresora, impresoras, type Impresoras, type TipoPapel } from '../platform/print';
import { Campo, inp } from '../shell/widgets';

export function Impresion({ v }: { v: VistaAdmin }) {
  const [lista, setLista] = useState<Impresoras | null>(null);
  useEffect(() => {
    void impresoras().then(setLista);
  }, []);
  const elegir = (tipo: TipoPapel) => (e: Event) =>
    void elegirImpresora(tipo, (e.currentTarget as HTMLSelectElement).value).then((l) => l && setLista(l));

  return (
    <>
      <div class="admin-rejilla">
        <Campo etiqueta="Ancho del papel del recibo">
          <select
            class={inp}
            value={String(v.papel.ancho)}
            onChange={(e) => send('admin/anchoPapel', { ancho: Number(e.currentTarget.value) })}
          >
            {v.papel.opciones.map((o) => (
              <option key={o.ancho} value={String(o.ancho)}>
                {o.label}
              </option>
            ))}
          </select>
        </Campo>
        {lista && (
          <>
            <SelectorImpresora
              etiqueta="Impresora de recibos"
              lista={lista}
              valor={lista.recibos}
              onChange={elegir('recibo')}
            />
            <SelectorImpresora
              etiqueta="Impresora de etiquetas"
              lista={lista}
              valor={lista.etiquetas}
              onChange={elegir('etiqueta')}
            />
          </>
        )}
      </div>
      {lista && (
        <p class="admin-ejemplo">
          Con una impresora elegida, «Imprimir» imprime sin preguntar; «Elegir impresora…» abre el diálogo del sistema
          para esa vez.
        </p>
      )}
    </>
  );
}

function SelectorImpresora(p: { etiqueta: string; lista: Impresoras; valor: string; onChange: (e: Event) => void }) {
  // A chosen printer the system no longer has stays listed, so the choice shows.
  const nombres =
    p.valor && !p.lista.impresoras.includes(p.valor) ? [...p.lista.impresoras, p.valor] : p.lista.impresoras;
  return (
    <Campo etiqueta={p.etiqueta}>
      <select class={inp} value={p.valor} onChange={p.onChange}>
        <option value="">Preguntar cada vez</option>
        {nombres.map((n) => (
          <option key={n} value={n}>
            {n === p.lista.predeterminada ? `${n} (predeterminada)` : n}
          </option>
        ))}
      </select>
    </Campo>
  );
}
