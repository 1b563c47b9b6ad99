import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { pluginPbkdf2Wasm } from './security/pbkdf2-wasm.plugin.ts';
import { versionDuProjet } from './version-projet.ts';

// The built files are embedded in the host executable; the public folder holds
// the icons, logos and page icon served under their own paths.
export default defineConfig({
  plugins: [react(), pluginPbkdf2Wasm()],
  publicDir: 'assets',
  // The version is written once, in the host's CMakeLists.txt project(VERSION).
  define: { __ZEPHAL_VERSION__: JSON.stringify(versionDuProjet()) },
  base: '/',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsDir: 'assets',
    sourcemap: false,
    chunkSizeWarningLimit: 2500,
  },
  // ES workers keep their dynamic imports as separate chunks (the PDF worker loads pdfmake and its
  // fonts in parallel, on first use). Worker bundles have their own plugins: the credential hash's
  // worker embeds the WebAssembly PBKDF2.
  worker: { format: 'es', plugins: () => [pluginPbkdf2Wasm()] },
  test: {
    include: ['**/*.test.ts', '**/*.test.tsx'],
    exclude: ['node_modules/**', 'dist/**', 'e2e/**'],
    environment: 'node',
    setupFiles: ['./vitest.setup.ts'],
  },
});
