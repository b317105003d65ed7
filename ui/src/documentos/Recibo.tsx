// The receipt column: the business header, the title, blocks of rows separated by
// rules, and the footer line. Every text comes from core's row model.

import { useState } from 'preact/hooks';
import { ver, type Recibo } from '../core';
import { CodigoQR } from './CodigoQR';
import './recibo.css';

// The column takes the roll the shop prints on: the paper's width goes to the printer
// (data-ancho), the column is what its head prints of it.
export function ReciboWrap({ r }: { r: Recibo }) {
  const papel = ver('documentos/papel', {});
  return (
    <div class={'recibo papel-' + papel.ancho} data-ancho={papel.ancho}>
      <div class="recibo-cabecera">
        {r.logo && <img class="recibo-logo" src={r.logo} alt="" />}
        <div class="recibo-nombre">{r.nombre}</div>
        {r.rif && <div class="recibo-dato">{r.rif}</div>}
        {r.dir && <div class="recibo-dato">{r.dir}</div>}
        {r.contacto && <div class="recibo-dato">{r.contacto}</div>}
        <div class="recibo-titulo">{r.titulo}</div>
      </div>
      {r.bloques.map((b, i) => (
        <div
          key={i}
          class={'recibo-bloque ' + b.regla}
          style={{ marginTop: b.arriba || undefined, paddingTop: b.abajo || undefined, fontSize: b.tam }}
        >
          {b.cabeza && <div class="recibo-cabeza">{b.cabeza}</div>}
          {b.filas.map((f, k) => (
            <RRow key={k} label={f.label} valor={f.valor} negrita={f.negrita} grande={f.grande} />
          ))}
        </div>
      ))}
      {r.firma && <FirmaEnPapel {...r.firma} />}
      {r.qr && (
        <div class="recibo-qr">
          <CodigoQR texto={r.qr} mm={26} />
          <div>{r.qrPie}</div>
        </div>
      )}
      <div class="recibo-pie">{r.pie}</div>
    </div>
  );
}

// The customer's signature above a rule and their name, at the 203 dots an inch of a
// receipt printer (a pixel of the pad to a dot of the roll: as large, against the
// paper, as it was drawn against the pad). A signature the store no longer has
// leaves the line to sign on by hand, never a broken image.
const MM_POR_PUNTO = 25.4 / 203;

function FirmaEnPapel({ imagen, nombre, linea }: { imagen: string; nombre: string; linea: string }) {
  const [rota, setRota] = useState(false);
  return (
    <div class="recibo-firma">
      {rota ? (
        <div class="rrow sola">{linea}</div>
      ) : (
        <img
          src={imagen}
          alt="Firma del cliente"
          onLoad={(e) =>
            (e.currentTarget.style.width = `${(e.currentTarget.naturalWidth * MM_POR_PUNTO).toFixed(2)}mm`)
          }
          onError={() => setRota(true)}
        />
      )}
      <div class="recibo-firma-nombre">{nombre}</div>
    </div>
  );
}

interface RRowProps {
  label: string;
  valor: string | null;
  negrita?: boolean;
  grande?: boolean;
}

// A label at the left and its value at the right; the value never wraps. A row
// without a value is its label alone.
export function RRow({ label, valor, negrita, grande }: RRowProps) {
  const clase = 'rrow' + (negrita ? ' negrita' : '') + (grande ? ' grande' : '');
  if (valor === null) return <div class={clase + ' sola'}>{label}</div>;
  return (
    <div class={clase}>
      <span class="rrow-label">{sinCortarNumeros(label)}</span>
      <span class="rrow-valor">{valor}</span>
    </div>
  );
}

// An order's number ("T-0004") is never split at its hyphen across two lines.
function sinCortarNumeros(label: string) {
  const partes = label.split(/(\S+-\d+)/);
  if (partes.length === 1) return label;
  return partes.map((p, i) =>
    i % 2 ? (
      <span key={i} class="rrow-nro">
        {p}
      </span>
    ) : (
      p
    ),
  );
}
