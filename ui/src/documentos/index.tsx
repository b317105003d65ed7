// What the customer receives: the three receipts, printed through the shell's
// print area, and the WhatsApp chat opened with the order's message.

import { send, ver, type ResumenCierre } from '../core';
import { abrirFuera } from '../platform/enlaces';
import { imprimir } from '../platform/print';
import { EtiquetaWrap, type PapelEtiqueta } from './Etiqueta';
import { ReciboWrap } from './Recibo';

// Each paper and message of an order is noted in its history (a paper once it was
// handed to a printer).
export function imprimirOrden(id: number): void {
  imprimir(
    <ReciboWrap r={ver('documentos/reciboOrden', { id })} />,
    () => send('ordenes/anotar', { id, que: 'recibo' }),
    { tipo: 'recibo', titulo: 'Recibo' },
  );
}

// The device's tag on the paper the shop has.
export function imprimirEtiqueta(id: number, papel: PapelEtiqueta): void {
  // The small label goes to the label printer; the roll's tag to the receipts'.
  imprimir(
    <EtiquetaWrap e={ver('documentos/etiqueta', { id })} papel={papel} />,
    () => send('ordenes/anotar', { id, que: 'etiqueta' }),
    { tipo: papel === '62x29' ? 'etiqueta' : 'recibo', titulo: 'Etiqueta' },
  );
}

export function imprimirEntrega(id: number): void {
  imprimir(
    <ReciboWrap r={ver('documentos/reciboEntrega', { id })} />,
    () => send('ordenes/anotar', { id, que: 'entrega' }),
    { tipo: 'recibo', titulo: 'Recibo de entrega' },
  );
}

// The closing of a period ("hoy", "mes") with its figures of this moment, or of the
// figures given (the tests' own).
export function imprimirCierre(resumen: ResumenCierre | { periodo: 'hoy' | 'mes'; desde?: number }): void {
  imprimir(<ReciboWrap r={ver('documentos/reciboCierre', resumen)} />, undefined, {
    tipo: 'recibo',
    titulo: 'Cierre',
  });
}

// A kept closing, as it was generated.
export function imprimirCierreGuardado(i: number): void {
  imprimir(<ReciboWrap r={ver('documentos/reciboCierreGuardado', { i })} />, undefined, {
    tipo: 'recibo',
    titulo: 'Cierre',
  });
}

// abrirWA: the chat with this phone, the text typed in (may be empty).
export function abrirWA(tel: string, texto: string): void {
  abrirFuera(ver('documentos/whatsappTel', { tel, texto }));
}

// The order's message, for its customer.
export function avisarPorWA(id: number): void {
  abrirFuera(ver('documentos/whatsapp', { id }).url);
  send('ordenes/anotar', { id, que: 'whatsapp' });
}
