import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    include: ["test/**/*.test.ts"],
    environment: "node",
    // The accounts library relaxes its origin checks under NODE_ENV=test or TEST; run as deployed.
    env: { NODE_ENV: "production", TEST: "" },
  },
});
