// The engine's WebCrypto, for the owner's PIN and the folder copies. Derivations
// and ciphers run on the engine's own threads: the page stays responsive meanwhile.

// Bytes on a plain ArrayBuffer, as WebCrypto and Blob take them.
export type Bytes = Uint8Array<ArrayBuffer>;

const sutil = () => crypto.subtle;
const utf8 = new TextEncoder();

export function aBase64(bytes: Uint8Array): string {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(s);
}

export function deBase64(texto: string): Bytes {
  const s = atob(texto);
  const b = new Uint8Array(s.length);
  for (let i = 0; i < s.length; i++) b[i] = s.charCodeAt(i);
  return b;
}

export const azar = (n: number): Bytes => crypto.getRandomValues(new Uint8Array(n));

async function pbkdf2(secreto: string, sal: Bytes, iteraciones: number, bits: number): Promise<ArrayBuffer> {
  // The same text typed on another system must give the same key.
  const base = await sutil().importKey('raw', utf8.encode(secreto.normalize('NFC')), 'PBKDF2', false, ['deriveBits']);
  return sutil().deriveBits({ name: 'PBKDF2', hash: 'SHA-256', salt: sal, iterations: iteraciones }, base, bits);
}

// A PIN's digest with the given salt (base64), or with a fresh one of 16 bytes.
export async function derivarPin(
  pin: string,
  iteraciones: number,
  sal?: string,
): Promise<{ sal: string; hash: string }> {
  const bytesSal = sal ? deBase64(sal) : azar(16);
  const hash = new Uint8Array(await pbkdf2(pin, bytesSal, iteraciones, 256));
  return { sal: aBase64(bytesSal), hash: aBase64(hash) };
}

// The AES-256-GCM key of a passphrase; it never leaves this run's memory (the page's,
// and the host's, which keeps it across reloads of the page).
export async function bytesDeFrase(frase: string, sal: Bytes, iteraciones: number): Promise<Bytes> {
  return new Uint8Array(await pbkdf2(frase, sal, iteraciones, 256));
}
export function claveDeBytes(bytes: Bytes): Promise<CryptoKey> {
  return sutil().importKey('raw', bytes, 'AES-GCM', false, ['encrypt', 'decrypt']);
}

export async function cifrar(clave: CryptoKey, datos: Bytes): Promise<{ iv: Bytes; cifrado: Bytes }> {
  const iv = azar(12);
  return { iv, cifrado: new Uint8Array(await sutil().encrypt({ name: 'AES-GCM', iv }, clave, datos)) };
}

// Null when the key is not the one (a wrong passphrase) or the bytes were changed.
export async function descifrar(clave: CryptoKey, iv: Bytes, cifrado: Bytes): Promise<Bytes | null> {
  try {
    return new Uint8Array(await sutil().decrypt({ name: 'AES-GCM', iv }, clave, cifrado));
  } catch {
    return null;
  }
}

async function porFlujo(datos: Bytes, flujo: GenericTransformStream): Promise<Bytes> {
  const salida = new Blob([datos]).stream().pipeThrough(flujo);
  return new Uint8Array(await new Response(salida).arrayBuffer());
}
export const comprimir = (datos: Bytes) => porFlujo(datos, new CompressionStream('gzip'));
// The most a copy may hold once inflated: what the host reads of any copy, and
// about what one text of the page can hold. A small file that inflates past it (made
// to, or damaged) is refused as it grows, never held whole.
export const MAXIMO_DESCOMPRIMIDO = 400 * 1024 * 1024;

export async function descomprimir(datos: Bytes, maximo = MAXIMO_DESCOMPRIMIDO): Promise<Bytes> {
  const lector = new Blob([datos]).stream().pipeThrough(new DecompressionStream('gzip')).getReader();
  const partes: Uint8Array[] = [];
  let total = 0;
  for (;;) {
    const { done, value } = await lector.read();
    if (done) break;
    total += value.length;
    if (total > maximo) {
      await lector.cancel();
      throw new Error('copia demasiado grande');
    }
    partes.push(value);
  }
  const r = new Uint8Array(total);
  let p = 0;
  for (const parte of partes) {
    r.set(parte, p);
    p += parte.length;
  }
  return r;
}
