// comprimirImg: a chosen photo reduced for storage inside its order. The longest
// side becomes at most 280 px (never enlarged), JPEG at quality 0.72; a file that
// does not decode as an image gives null.

import { decodificar, leerComoDataUrl, reducir } from '../platform/imagen';

const LADO_MAX = 280;
const CALIDAD = 0.72;

export async function comprimirImg(archivo: Blob): Promise<string | null> {
  return (await comprimirConGrande(archivo, false))?.foto ?? null;
}

// The same photo twice: the small one the order has always kept, and one of at most
// 1280 px (quality 0.8, some 100 KB) that its large view shows, where a scratch can
// still be seen. `conGrande` false: the small one alone.
const LADO_GRANDE = 1280;
const CALIDAD_GRANDE = 0.8;

export async function comprimirConGrande(
  archivo: Blob,
  conGrande = true,
): Promise<{ foto: string; grande: string } | null> {
  try {
    const img = await decodificar(await leerComoDataUrl(archivo));
    // JPEG has no transparency: transparent areas become white, as on paper.
    const lienzo = reducir(img, LADO_MAX, '#ffffff');
    if (!lienzo) return null;
    // A picture no larger than the small one has nothing more to show.
    const mayor = Math.max(img.naturalWidth, img.naturalHeight) > LADO_MAX;
    const grande = conGrande && mayor ? reducir(img, LADO_GRANDE, '#ffffff') : null;
    return {
      foto: lienzo.toDataURL('image/jpeg', CALIDAD),
      grande: grande ? grande.toDataURL('image/jpeg', CALIDAD_GRANDE) : '',
    };
  } catch {
    return null;
  }
}
