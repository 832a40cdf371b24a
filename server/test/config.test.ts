import fs from "node:fs";
import path from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { DESKTOP_APP_ORIGIN, loadServerConfig } from "../src/config.js";
import { loadServerSecrets } from "../src/secrets.js";
import { makeTempDir } from "./helpers.js";

const dirs: string[] = [];
afterEach(() => {
  for (const dir of dirs.splice(0)) fs.rmSync(dir, { recursive: true, force: true });
});

describe("configuration", () => {
  it("listens on loopback by default and allows the desktop app and its own origin", () => {
    const config = loadServerConfig({ PAGEWELL_DATA_DIR: "/tmp/x" });
    expect(config).toMatchObject({
      host: "127.0.0.1",
      port: 8420,
      publicUrl: "http://127.0.0.1:8420",
    });
    expect(config.allowedOrigins).toEqual([
      "http://127.0.0.1:8420",
      DESKTOP_APP_ORIGIN,
      "http://localhost:8420",
      "http://[::1]:8420",
    ]);
    expect(config.mail).toMatchObject({ kind: "outbox", dir: "/tmp/x/outbox" });
    expect(config.syncUpdateLimit).toBe(64 * 1024 * 1024);
    expect(loadServerConfig({ PAGEWELL_SYNC_UPDATE_LIMIT: "1000" }).syncUpdateLimit).toBe(1000);
  });

  it("reads the public address, extra origins, admin and SMTP settings", () => {
    const config = loadServerConfig({
      PAGEWELL_HOST: "0.0.0.0",
      PAGEWELL_PUBLIC_URL: "https://notes.example.org/",
      PAGEWELL_ALLOWED_ORIGINS: "https://other.example.org, http://localhost:5173",
      PAGEWELL_ADMIN_EMAIL: " Admin@Example.org ",
      PAGEWELL_SMTP_URL: "smtps://user:pw@mail.example.org",
      PAGEWELL_BETA_TESTERS: " Ada@Example.org, ,bob@example.org",
    });
    expect(config.publicUrl).toBe("https://notes.example.org");
    expect(config.allowedOrigins).toEqual([
      "https://notes.example.org",
      DESKTOP_APP_ORIGIN,
      "https://other.example.org",
      "http://localhost:5173",
    ]);
    expect(config.adminEmail).toBe("admin@example.org");
    expect(config.mail.kind).toBe("smtp");
    expect(config.betaTesters).toEqual(new Set(["ada@example.org", "bob@example.org"]));
    expect(loadServerConfig({ PAGEWELL_BETA_TESTERS: "all" }).betaTesters).toBe("all");
    expect(loadServerConfig({}).betaTesters).toEqual(new Set());
  });

  it.each([
    [{ PAGEWELL_HOST: "0.0.0.0" }, /PAGEWELL_SMTP_URL/],
    [{ PAGEWELL_ALLOWED_ORIGINS: "not a url" }, /PAGEWELL_ALLOWED_ORIGINS/],
    [{ PAGEWELL_AUTH_RATE_MAX: "0" }, /PAGEWELL_AUTH_RATE_MAX/],
    [{ PAGEWELL_SYNC_UPDATE_LIMIT: "64MB" }, /PAGEWELL_SYNC_UPDATE_LIMIT/],
    [
      {
        PAGEWELL_HOST: "0.0.0.0",
        PAGEWELL_SMTP_URL: "smtp://mail.example.org",
        PAGEWELL_TEST_FETCH_LOOPBACK: "on",
      },
      /PAGEWELL_TEST_FETCH_LOOPBACK/,
    ],
  ])("refuses %o", (env, message) => {
    expect(() => loadServerConfig(env)).toThrow(message);
  });
});

describe("secrets", () => {
  it("creates owner-only secrets on first start, keeps them, and prefers a configured one", () => {
    const dir = makeTempDir("secrets");
    dirs.push(dir);
    const first = loadServerSecrets(dir, null);
    expect(first.authSecret.length).toBeGreaterThanOrEqual(43);
    expect(fs.statSync(path.join(dir, "secrets.json")).mode & 0o777).toBe(0o600);
    expect(loadServerSecrets(dir, null)).toEqual(first);
    expect(loadServerSecrets(dir, "from-config").authSecret).toBe("from-config");
    expect(loadServerSecrets(dir, null).authSecret).toBe(first.authSecret);
  });
});
