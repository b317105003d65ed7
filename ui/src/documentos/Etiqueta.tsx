// The device's tag, stuck on a phone, a laptop or a car key at the bench: the order
// number large beside its code, then whose it is, what it is and its dates. Two
// papers: a 62 × 29 mm label and the 76 mm receipt roll.

import type { EtiquetaOrden } from '../core';
import { enHost } from '../platform/host';
import { CodigoQR } from './CodigoQR';
import './etiqueta.css';

export type PapelEtiqueta = '62x29' | '76';

// The paper's size goes to the printer (data-ancho, data-alto): the small label at its
// own size, the roll's tag as long as its lines.
export function EtiquetaWrap({ e, papel }: { e: EtiquetaOrden; papel: PapelEtiqueta }) {
  const chica = papel === '62x29';
  const etiqueta = <Etiqueta e={e} chica={chica} />;
  if (enHost())
    return (
      <div data-ancho={chica ? 62 : 76} data-alto={chica ? 29 : undefined}>
        {etiqueta}
      </div>
    );
  return (
    <div data-ancho={chica ? 62 : 76} data-alto={chica ? 29 : undefined}>
      <style>{chica ? '@page { size: 62mm 29mm; margin: 0 }' : '@page { size: 76mm 40mm; margin: 0 }'}</style>
      {etiqueta}
    </div>
  );
}

function Etiqueta({ e, chica }: { e: EtiquetaOrden; chica: boolean }) {
  return (
    <div class={'etiqueta ' + (chica ? 'etiqueta-62' : 'etiqueta-76')}>
      <CodigoQR texto={e.qr} mm={chica ? 25 : 28} />
      <div class="etiqueta-textos">
        <div class="etiqueta-nro">{e.nro}</div>
        <div class="etiqueta-linea negrita">{e.cliente}</div>
        {e.tel && <div class="etiqueta-linea">{e.tel}</div>}
        <div class="etiqueta-linea">{e.equipo}</div>
        {/* A plate or a 15-digit IMEI is printed whole, smaller where it must wrap. */}
        {e.codigo && <div class="etiqueta-linea etiqueta-codigo">{e.codigo}</div>}
        {chica ? (
          <div class="etiqueta-linea">{e.fechas}</div>
        ) : (
          <>
            <div class="etiqueta-linea">{e.recibido}</div>
            {e.promesa && <div class="etiqueta-linea">{e.promesa}</div>}
          </>
        )}
      </div>
    </div>
  );
}
