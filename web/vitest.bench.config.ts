import { defineConfig } from 'vitest/config';
import { versionDuProjet } from './version-projet.ts';

// Benchmarks: scripts that print figures measured in chromium, never timed tests.
// They run one file at a time and are not part of `scripts/test`.
export default defineConfig({
  // The version, as the application's build writes it in (CMakeLists.txt project(VERSION)).
  define: { __ZEPHAL_VERSION__: JSON.stringify(versionDuProjet()) },
  test: {
    include: ['bench/**/*.mesure.ts'],
    environment: 'node',
    testTimeout: 600_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
