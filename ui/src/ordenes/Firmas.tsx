// The detail's signatures: the intake's and, once the device is delivered, the
// delivery's, each shown small. The delivery not signed has its button; the intake
// not signed has one where the shop has terms to sign. Nothing shows otherwise.

import { useState } from 'preact/hooks';
import { send, type VistaDetalle } from '../core';
import { FirmaCliente } from './Firma';

type Momento = 'ingreso' | 'entrega';

export const NOMBRES: Record<Momento, { boton: string; titulo: string; sub: string; visto: string }> = {
  ingreso: {
    boton: '✍️ Firmar la recepción',
    titulo: 'Firma del cliente · recepción',
    sub: 'El cliente firma que entregó el equipo como dice la orden y acepta las condiciones del servicio.',
    visto: 'Firma de recepción',
  },
  entrega: {
    boton: '✍️ Firmar la entrega',
    titulo: 'Firma del cliente · entrega',
    sub: 'El cliente firma que retiró su equipo.',
    visto: 'Firma de entrega',
  },
};

export function Firmas({ id, firmas }: { id: number; firmas: VistaDetalle['resumen']['firmas'] }) {
  const [pedida, setPedida] = useState<Momento | null>(null);
  const momentos: Momento[] = [];
  if (firmas.ingreso || firmas.pedirIngreso) momentos.push('ingreso');
  if (firmas.entregada || firmas.entrega) momentos.push('entrega');
  if (!momentos.length && !pedida) return null;
  return (
    <div class="firmas">
      {momentos.map((m) =>
        firmas[m] ? (
          <span key={m} class="firma-hecha">
            <img
              class="firma-mini"
              src={firmas[m]!}
              alt={NOMBRES[m].visto}
              onError={(e) => (e.currentTarget.hidden = true)}
            />
            <span>{NOMBRES[m].visto} ✓</span>
          </span>
        ) : (
          <button key={m} class="boton-secundario chico" onClick={() => setPedida(m)}>
            {NOMBRES[m].boton}
          </button>
        ),
      )}
      {pedida && (
        <FirmaCliente
          titulo={NOMBRES[pedida].titulo}
          sub={NOMBRES[pedida].sub}
          onClose={() => setPedida(null)}
          onFirma={(firma, trazo) => {
            const r = send('ordenes/firmar', { id, momento: pedida, firma, ...trazo });
            if (!('ok' in r)) return 'No se pudo guardar la firma. Inténtalo otra vez.';
            if (r.ok.problema) return r.ok.problema;
            setPedida(null);
          }}
        />
      )}
    </div>
  );
}
