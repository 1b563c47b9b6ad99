import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// The built files are embedded in the host executable; the public folder holds
// the icons, logos and page icon served under their own paths.
export default defineConfig({
  plugins: [react()],
  publicDir: 'assets',
  base: '/',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsDir: 'assets',
    sourcemap: false,
    chunkSizeWarningLimit: 2500,
  },
  test: {
    include: ['**/*.test.ts', '**/*.test.tsx'],
    exclude: ['node_modules/**', 'dist/**', 'e2e/**'],
    environment: 'node',
  },
});
