import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { DESKTOP_APP_ORIGIN } from "../src/config.js";
import { TestClient, signedInUser } from "./client.js";
import { startTestServer, type TestServer } from "./helpers.js";

let server: TestServer;
beforeAll(async () => {
  server = await startTestServer();
});
afterAll(async () => {
  await server.close();
});

async function preflight(origin: string, method: string) {
  return fetch(`${server.url}/api/sync/changes?since=0`, {
    method: "OPTIONS",
    headers: {
      origin,
      "access-control-request-method": method,
      "access-control-request-headers": "content-type,authorization",
    },
  });
}

describe("cross-origin rules", () => {
  it.each(["GET", "POST", "PUT", "PATCH", "DELETE"])(
    "answers the desktop app's %s preflight with credentials",
    async (method) => {
      const answer = await preflight(DESKTOP_APP_ORIGIN, method);
      expect(answer.status).toBeLessThan(300);
      expect(answer.headers.get("access-control-allow-origin")).toBe(DESKTOP_APP_ORIGIN);
      expect(answer.headers.get("access-control-allow-credentials")).toBe("true");
      expect(answer.headers.get("access-control-allow-methods")).toContain(method);
      expect(answer.headers.get("access-control-allow-headers")).toMatch(/authorization/);
    },
  );

  it("never allows a foreign origin, not even by wildcard", async () => {
    const answer = await preflight("https://evil.example", "POST");
    expect(answer.headers.get("access-control-allow-origin")).toBeNull();
  });

  it("lets the desktop read the bearer token header on sign-in", async () => {
    const { email, password } = await signedInUser(server);
    const desktop = new TestClient(server, "desktop");
    const answer = await desktop.request("POST", "/api/auth/sign-in/email", { email, password });
    expect(answer.status).toBe(200);
    expect(answer.headers.get("access-control-expose-headers")).toContain("set-auth-token");
    expect(answer.headers.get("set-auth-token")).toBeTruthy();
    expect((await desktop.request("GET", "/api/sync/changes?since=0")).status).toBe(200);
  });

  it("refuses a cookie request from a foreign origin and changes nothing", async () => {
    const { client } = await signedInUser(server);
    const page = "6f1d2c3b-4a5e-4f6d-8e7c-9b0a1f2e3d4c";
    const answer = await client.request(
      "POST",
      `/api/sync/${page}`,
      { update: "AAA=", stateVector: "AA==" },
      { origin: "https://evil.example" },
    );
    expect(answer.status).toBe(403);
    expect(server.db.prepare("SELECT 1 FROM documents WHERE id = ?").get(page)).toBeUndefined();
    const same = await client.request(
      "POST",
      `/api/sync/${page}`,
      { update: "AAA=", stateVector: "AA==" },
      { origin: server.url },
    );
    expect(same.status).toBe(200);
  });
});
