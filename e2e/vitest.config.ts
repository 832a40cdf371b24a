import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    include: ["tests/**/*.test.ts"],
    environment: "node",
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // A poll fails only when the state never comes: a machine busy with other builds and tests
    // can take seconds for what an idle one shows at once.
    expect: { poll: { timeout: 20_000 } },
    // One browser and one server per file; files run one after another to keep CI's two cores calm.
    fileParallelism: false,
  },
});
