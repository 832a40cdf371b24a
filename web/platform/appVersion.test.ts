// @vitest-environment node
import { readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { APP_VERSION } from "./appVersion";

describe("app version", () => {
  it("is the product's one version, the root package.json's, as the host and the server report", () => {
    const { version } = JSON.parse(
      readFileSync(new URL("../../package.json", import.meta.url), "utf8"),
    ) as { version: string };
    expect(APP_VERSION).toBe(version);
  });
});
