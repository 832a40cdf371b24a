import { defineConfig } from "vitest/config";

// Benchmarks print figures and assert nothing; they stay out of the test run.
export default defineConfig({
  test: {
    root: new URL("../..", import.meta.url).pathname,
    include: ["sync/bench/*.bench.ts"],
    environment: "node",
    testTimeout: 600_000,
    hookTimeout: 60_000,
  },
});
