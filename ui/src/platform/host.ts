// The page's side of the command bridge. In the desktop program the host object
// arrives over Qt's web channel; in tests a fake host may stand in its place
// (window.__voraHost); in a plain browser there is none.

export interface Host {
  // Resolves with the command's JSON result, rejects with its error text.
  invoke(command: string, args: object): Promise<unknown>;
  // The same with the arguments already written as JSON (large texts go unparsed).
  invokeTexto(command: string, argsJson: string): Promise<unknown>;
}

interface CanalQt {
  objects: { bridge: { invoke(command: string, argsJson: string, listo: (respuesta: string) => void): void } };
}
declare global {
  interface Window {
    qt?: { webChannelTransport: unknown };
    QWebChannel?: new (transport: unknown, listo: (canal: CanalQt) => void) => unknown;
    __voraHost?: { invoke(command: string, argsJson: string): Promise<string> };
  }
}

export const enHost = (): boolean => typeof window.qt?.webChannelTransport !== 'undefined';

function respuesta(texto: string): unknown {
  const r = JSON.parse(texto) as { ok?: unknown; error?: string };
  if (r.error !== undefined) throw new Error(r.error);
  return r.ok ?? null;
}

function cargarScript(src: string): Promise<void> {
  return new Promise((resolve, reject) => {
    const s = document.createElement('script');
    s.src = src;
    s.onload = () => resolve();
    s.onerror = () => reject(new Error('no se pudo cargar ' + src));
    document.head.appendChild(s);
  });
}

let conexion: Promise<Host | null> | undefined;

export function conectarHost(): Promise<Host | null> {
  conexion ??= (async () => {
    if (window.__voraHost) {
      const falso = window.__voraHost;
      const invokeTexto = async (c: string, a: string) => respuesta(await falso.invoke(c, a));
      return { invoke: (c, a) => invokeTexto(c, JSON.stringify(a)), invokeTexto };
    }
    if (!enHost()) return null;
    await cargarScript('./qwebchannel.js');
    const canal = await new Promise<CanalQt>(
      (resolve) => new window.QWebChannel!(window.qt!.webChannelTransport, resolve),
    );
    const bridge = canal.objects.bridge;
    const invokeTexto = (c: string, a: string) =>
      new Promise<unknown>((resolve, reject) => {
        bridge.invoke(c, a, (texto) => {
          try {
            resolve(respuesta(texto));
          } catch (e) {
            reject(e);
          }
        });
      });
    return { invoke: (c, a) => invokeTexto(c, JSON.stringify(a)), invokeTexto };
  })();
  return conexion;
}
