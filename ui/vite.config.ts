import { defineConfig } from 'vite';
import { fileURLToPath } from 'node:url';

// The core module comes from the Emscripten build (wasm embedded in the script).
const nucleo = process.env.VORA_NUCLEO ?? fileURLToPath(new URL('../build/wasm/core/vora_core.mjs', import.meta.url));

export default defineConfig({
  base: './',
  resolve: { alias: { '@nucleo': nucleo } },
  oxc: { jsx: { runtime: 'automatic', importSource: 'preact' } },
  build: {
    // The host's engine is Chromium 102.
    target: 'chrome100',
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: false,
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
