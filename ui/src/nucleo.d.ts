// The Emscripten module of core (see core/wasm/bindings.cpp).
export interface ModuloNucleo {
  send(nombre: string, argsJson: string): string;
  // The backup of this moment as "name\ntext"; "" when it could not be made.
  platform: unknown;
  // The desktop host's store: values loaded before the first send, batches out, answers in.
  usarAlmacenDelHost(): void;
  cargarValor(key: string, text: string): void;
  cargarVolcado(direccion: number, largo: number): boolean;
  avanzarVolcado(direccion: number, largo: number, llegados: number): void;
  _malloc(largo: number): number;
  HEAPU8: Uint8Array;
  almacenLote(): string;
  almacenLoteFinal(): string;
  almacenConfirmar(guardadasJson: string): boolean;
  almacenAdoptar(lote: string): void;
}
declare function crearNucleo(opciones?: object): Promise<ModuloNucleo>;
export default crearNucleo;
