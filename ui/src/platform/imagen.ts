// Pictures the user chooses: read, decoded by the engine, and redrawn smaller.

import { conectarHost } from './host';

export function leerComoDataUrl(archivo: Blob): Promise<string> {
  return new Promise((ok, mal) => {
    const r = new FileReader();
    r.onload = () => ok(r.result as string);
    r.onerror = () => mal(r.error);
    r.readAsDataURL(archivo);
  });
}

export function decodificar(url: string): Promise<HTMLImageElement> {
  return new Promise((ok, mal) => {
    const img = new Image();
    img.onload = () => ok(img);
    img.onerror = () => mal(new Error('imagen ilegible'));
    img.src = url;
  });
}

// A canvas with the picture drawn so that its longer side is at most `ladoMax`
// (never enlarged; each side rounded to whole pixels), on `fondo` when given.
export function reducir(img: HTMLImageElement, ladoMax: number, fondo?: string): HTMLCanvasElement | null {
  const w = img.naturalWidth,
    h = img.naturalHeight;
  if (!w || !h) return null;
  const escala = Math.min(1, ladoMax / Math.max(w, h));
  const lienzo = document.createElement('canvas');
  lienzo.width = Math.max(1, Math.round(w * escala));
  lienzo.height = Math.max(1, Math.round(h * escala));
  const ctx = lienzo.getContext('2d')!;
  if (fondo) {
    ctx.fillStyle = fondo;
    ctx.fillRect(0, 0, lienzo.width, lienzo.height);
  }
  ctx.drawImage(img, 0, 0, lienzo.width, lienzo.height);
  return lienzo;
}

// The business logo: at most 200 px on its longer side, as a PNG data URL; the
// file's own data URL when PNG cannot be made; null when it is not a picture.
export async function reducirLogo(archivo: Blob): Promise<string | null> {
  let original: string;
  let img: HTMLImageElement;
  try {
    original = await leerComoDataUrl(archivo);
    img = await decodificar(original);
  } catch {
    return null;
  }
  try {
    const lienzo = reducir(img, 200);
    if (!lienzo) return null;
    const png = lienzo.toDataURL('image/png');
    return png.startsWith('data:image/png') ? png : original;
  } catch {
    return original;
  }
}

// In the desktop program a photo is kept by the host, once, and the order stores a
// reference that the page shows through the app's scheme (core never holds the
// image's bytes). Without a host, or when the host cannot keep it, the data URL
// itself; what the host says is no photo (another kind of image, too big) is none.
export async function guardarFoto(url: string): Promise<string> {
  const host = url ? await conectarHost() : null;
  if (!host) return url;
  try {
    const r = await host.invoke('photo_save', { url });
    return typeof r === 'string' ? r : r === null && url.length >= 256 ? '' : url;
  } catch {
    return url;
  }
}
