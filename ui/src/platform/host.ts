// The page's side of the command bridge. In the desktop program the host object
// arrives over Qt's web channel; in tests a fake host may stand in its place
// (window.__voraHost); in a plain browser there is none.

import { seguir } from './progreso';

export interface Host {
  // Resolves with the command's JSON result, rejects with its error text.
  invoke(command: string, args: object): Promise<unknown>;
  // The same with the arguments already written as JSON (large texts go unparsed).
  invokeTexto(command: string, argsJson: string): Promise<unknown>;
}

interface PuenteQt {
  parte(id: string, trozo: string): void;
  pedir(id: string, command: string, argsJson: string): void;
  respuesta: { connect(f: (id: string, trozo: string, ultimo: boolean) => void): void };
}
interface CanalQt {
  objects: { bridge: PuenteQt };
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

// As many characters as the host's pieces (never splitting a character beyond the BMP).
export const PIEZA = 1 << 20;

export function enPiezas(texto: string): string[] {
  const piezas: string[] = [];
  let desde = 0;
  while (texto.length - desde > PIEZA) {
    let hasta = desde + PIEZA;
    const u = texto.charCodeAt(hasta - 1);
    if (u >= 0xd800 && u <= 0xdbff) hasta--;
    piezas.push(texto.slice(desde, hasta));
    desde = hasta;
  }
  piezas.push(texto.slice(desde));
  return piezas;
}

let conexion: Promise<Host | null> | undefined;

// Every call is followed, so that slow file work shows in the shell.
function seguido(h: Host): Host {
  const invokeTexto = (c: string, a: string) => seguir(c, h.invokeTexto(c, a));
  return { invoke: (c, a) => invokeTexto(c, JSON.stringify(a)), invokeTexto };
}

export function conectarHost(): Promise<Host | null> {
  conexion ??= (async () => seguidoSiHay(await conectar()))();
  return conexion;
}

const seguidoSiHay = (h: Host | null) => (h ? seguido(h) : null);

function conectar(): Promise<Host | null> {
  return (async () => {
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
    // Answers arrive by id, a large one in pieces.
    const esperando = new Map<string, { piezas: string[]; listo: (texto: string) => void }>();
    bridge.respuesta.connect((id, trozo, ultimo) => {
      const e = esperando.get(id);
      if (!e) return;
      e.piezas.push(trozo);
      if (!ultimo) return;
      esperando.delete(id);
      e.listo(e.piezas.join(''));
    });
    let siguiente = 0;
    const invokeTexto = (c: string, a: string) =>
      new Promise<unknown>((resolve, reject) => {
        const id = String(++siguiente);
        esperando.set(id, {
          piezas: [],
          listo: (texto) => {
            try {
              resolve(respuesta(texto));
            } catch (e) {
              reject(e);
            }
          },
        });
        // Megabytes of arguments go in pieces, so that the window's thread reads
        // one piece at a time and keeps drawing.
        const piezas = enPiezas(a);
        for (const p of piezas.slice(0, -1)) bridge.parte(id, p);
        bridge.pedir(id, c, piezas[piezas.length - 1]);
      });
    return { invoke: (c, a) => invokeTexto(c, JSON.stringify(a)), invokeTexto };
  })();
}
