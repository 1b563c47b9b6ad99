import { defineConfig } from 'vitest/config';

// Benchmarks: scripts that print figures measured in chromium, never timed tests.
// They run one file at a time and are not part of `scripts/test`.
export default defineConfig({
  test: {
    include: ['bench/**/*.mesure.ts'],
    environment: 'node',
    testTimeout: 600_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
