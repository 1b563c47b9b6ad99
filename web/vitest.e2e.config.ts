import { defineConfig } from 'vitest/config';

// End-to-end suites drive Debian's chromium (and the real host) through
// playwright-core; they run one file at a time on this small machine.
export default defineConfig({
  test: {
    include: ['e2e/**/*.e2e.ts'],
    environment: 'node',
    testTimeout: 60_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
