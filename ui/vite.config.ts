import { defineConfig, type Plugin } from 'vite';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

// The core module comes from the Emscripten build: its script, bundled, and its
// WebAssembly bytes beside it (vora_core.wasm), which the page fetches at once.
const nucleo = process.env.VORA_NUCLEO ?? fileURLToPath(new URL('../build/wasm/core/vora_core.mjs', import.meta.url));

const bytesDelNucleo = (): Plugin => ({
  name: 'vora-bytes-del-nucleo',
  generateBundle() {
    this.emitFile({
      type: 'asset',
      fileName: 'vora_core.wasm',
      source: readFileSync(nucleo.replace(/\.mjs$/, '.wasm')),
    });
  },
});

export default defineConfig({
  base: './',
  plugins: [bytesDelNucleo()],
  resolve: { alias: { '@nucleo': nucleo } },
  oxc: { jsx: { runtime: 'automatic', importSource: 'preact' } },
  build: {
    // The host's engine is Chromium 102.
    target: 'chrome100',
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    // The chunk app.js imports is fetched alongside it, not after it has been read
    // (the engine knows modulepreload: no polyfill, which would be an inline script).
    modulePreload: { polyfill: false },
    // Fixed names: the host carries exactly these files.
    rolldownOptions: {
      output: {
        entryFileNames: 'app.js',
        chunkFileNames: '[name].js',
        assetFileNames: '[name][extname]',
        codeSplitting: {
          groups: [{ name: 'preact', test: /node_modules[\\/]preact[\\/]/ }],
        },
      },
    },
  },
});
