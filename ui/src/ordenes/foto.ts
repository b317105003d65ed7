// comprimirImg: a chosen photo reduced for storage inside its order. The longest
// side becomes at most 280 px (never enlarged), JPEG at quality 0.72; a file that
// does not decode as an image gives null.

import { decodificar, leerComoDataUrl, reducir } from '../platform/imagen';

const LADO_MAX = 280;
const CALIDAD = 0.72;

export async function comprimirImg(archivo: Blob): Promise<string | null> {
  try {
    const img = await decodificar(await leerComoDataUrl(archivo));
    // JPEG has no transparency: transparent areas become white, as on paper.
    const lienzo = reducir(img, LADO_MAX, '#ffffff');
    return lienzo ? lienzo.toDataURL('image/jpeg', CALIDAD) : null;
  } catch {
    return null;
  }
}
