// What the customer receives: the three receipts, printed through the shell's
// print area, and the WhatsApp chat opened with the order's message.

import { send, ver } from '../core';
import { abrirFuera } from '../platform/enlaces';
import { imprimir } from '../platform/print';
import { EtiquetaWrap, type PapelEtiqueta } from './Etiqueta';
import { ReciboWrap } from './Recibo';

// Each paper and message of an order is noted in its history (a paper when its
// print dialog opens).
export function imprimirOrden(id: number): void {
  imprimir(<ReciboWrap r={ver('documentos/reciboOrden', { id })} />, () =>
    send('ordenes/anotar', { id, que: 'recibo' }),
  );
}

// The device's tag on the paper the shop has.
export function imprimirEtiqueta(id: number, papel: PapelEtiqueta): void {
  imprimir(<EtiquetaWrap e={ver('documentos/etiqueta', { id })} papel={papel} />, () =>
    send('ordenes/anotar', { id, que: 'etiqueta' }),
  );
}

export function imprimirEntrega(id: number): void {
  imprimir(<ReciboWrap r={ver('documentos/reciboEntrega', { id })} />, () =>
    send('ordenes/anotar', { id, que: 'entrega' }),
  );
}

export interface ResumenCierre {
  periodo: string;
  entregas: number;
  totMO: number;
  totRep: number;
  costoRep: number;
  gastos: number;
  neta: number;
  porMetodo: { name: string; monto: number }[];
  cobrado: number;
}

// The closing of a period ("hoy", "mes") with its figures of this moment, or of the
// figures given (the tests' own).
export function imprimirCierre(resumen: ResumenCierre | { periodo: 'hoy' | 'mes' }): void {
  imprimir(<ReciboWrap r={ver('documentos/reciboCierre', resumen)} />);
}

// A kept closing, as it was generated.
export function imprimirCierreGuardado(i: number): void {
  imprimir(<ReciboWrap r={ver('documentos/reciboCierreGuardado', { i })} />);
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
