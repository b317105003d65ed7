// The Emscripten module of core (see core/wasm/bindings.cpp).
export interface ModuloNucleo {
  send(nombre: string, argsJson: string): string;
  platform: unknown;
}
declare function crearNucleo(opciones?: object): Promise<ModuloNucleo>;
export default crearNucleo;
