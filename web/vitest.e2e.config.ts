import { defineConfig } from 'vitest/config';
import { versionDuProjet } from './version-projet.ts';

// End-to-end suites drive Debian's chromium (and the real host) through
// playwright-core; they run one file at a time on this small machine.
export default defineConfig({
  // The version, as the application's build writes it in (CMakeLists.txt project(VERSION)).
  define: { __ZEPHAL_VERSION__: JSON.stringify(versionDuProjet()) },
  test: {
    include: ['e2e/**/*.e2e.ts'],
    environment: 'node',
    testTimeout: 60_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
