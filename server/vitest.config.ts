import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    include: ["test/**/*.test.ts"],
    // A test ends when its work does; the bound only catches a hang, and a busy machine with two
    // cores runs many times slower than a quiet one.
    testTimeout: 30_000,
    hookTimeout: 30_000,
    environment: "node",
    // The accounts library relaxes its origin checks under NODE_ENV=test or TEST; run as deployed.
    env: { NODE_ENV: "production", TEST: "" },
  },
});
