// comprimirImg: a chosen photo reduced for storage inside its order. The longest
// side becomes at most 280 px (never enlarged), JPEG at quality 0.72; a file that
// does not decode as an image gives null.

const LADO_MAX = 280;
const CALIDAD = 0.72;

function leerComoDataUrl(archivo: Blob): Promise<string> {
  return new Promise((ok, mal) => {
    const r = new FileReader();
    r.onload = () => ok(r.result as string);
    r.onerror = () => mal(r.error);
    r.readAsDataURL(archivo);
  });
}

function decodificar(url: string): Promise<HTMLImageElement> {
  return new Promise((ok, mal) => {
    const img = new Image();
    img.onload = () => ok(img);
    img.onerror = () => mal(new Error('imagen ilegible'));
    img.src = url;
  });
}

export async function comprimirImg(archivo: Blob): Promise<string | null> {
  try {
    const img = await decodificar(await leerComoDataUrl(archivo));
    const w = img.naturalWidth, h = img.naturalHeight;
    if (!w || !h) return null;
    const escala = Math.min(1, LADO_MAX / Math.max(w, h));
    const lienzo = document.createElement('canvas');
    lienzo.width = Math.max(1, Math.round(w * escala));
    lienzo.height = Math.max(1, Math.round(h * escala));
    const ctx = lienzo.getContext('2d')!;
    // JPEG has no transparency: transparent areas become white, as on paper.
    ctx.fillStyle = '#ffffff';
    ctx.fillRect(0, 0, lienzo.width, lienzo.height);
    ctx.drawImage(img, 0, 0, lienzo.width, lienzo.height);
    return lienzo.toDataURL('image/jpeg', CALIDAD);
  } catch {
    return null;
  }
}
