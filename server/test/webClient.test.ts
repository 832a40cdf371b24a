import { readFileSync } from "node:fs";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { signedInUser, type TestClient } from "./client.js";
import { startTestServer, type TestServer } from "./helpers.js";

describe("serving the web client", () => {
  let server: TestServer;
  beforeAll(async () => {
    server = await startTestServer();
  });
  afterAll(async () => {
    await server.close();
  });

  it("answers the app configuration that marks a Pagewell server with the product's version", async () => {
    const res = await server.app.inject({ method: "GET", url: "/api/app-config" });
    expect(res.statusCode).toBe(200);
    // The desktop host and the web client report the same field of the root package.json.
    const { version } = JSON.parse(
      readFileSync(new URL("../../package.json", import.meta.url), "utf8"),
    );
    expect(res.json()).toMatchObject({ server: { name: "pagewell", version } });
  });

  it("lists only the optional routes that answer the caller", async () => {
    const features = async (client?: TestClient) =>
      client
        ? (await client.request("GET", "/api/app-config")).body.features
        : (await server.app.inject({ method: "GET", url: "/api/app-config" })).json().features;
    expect(await features()).toEqual({ admin: false, embeddings: false });
    for (const mode of ["browser", "desktop"] as const) {
      const user = await signedInUser(server, mode);
      expect(await features(user.client)).toEqual({ admin: false, embeddings: false });
      server.db.prepare(`UPDATE "user" SET "isAdmin" = 1 WHERE id = ?`).run(user.userId);
      expect(await features(user.client)).toEqual({ admin: true, embeddings: false });
    }
  });

  it.each([
    ["/", 200, "<title>Pagewell</title>"],
    ["/p/5b0f1f6e-1e7a-4d0e-9a51-0d6b1d1b2c3d", 200, "<title>Pagewell</title>"],
    ["/sign-in?next=%2Fp%2F1#x", 200, "<title>Pagewell</title>"],
    ["/assets/entry-abc123.js", 200, "console.log('entry');"],
  ])("GET %s answers %i with the right file", async (url, status, body) => {
    const res = await server.app.inject({ method: "GET", url });
    expect(res.statusCode).toBe(status);
    expect(res.body).toContain(body);
  });

  it("caches hashed assets for good and the page never", async () => {
    const asset = await server.app.inject({ method: "GET", url: "/assets/entry-abc123.js" });
    expect(asset.headers["cache-control"]).toContain("immutable");
    const page = await server.app.inject({ method: "GET", url: "/p/1" });
    expect(page.headers["cache-control"]).toBe("no-cache");
  });

  it.each([
    "/../../../../etc/passwd",
    "/%2e%2e/%2e%2e/%2e%2e/etc/passwd",
    "/assets/..%2f..%2f..%2fetc%2fpasswd",
    "/..%5c..%5cetc%5cpasswd",
    "/%c0%ae%c0%ae/etc/passwd",
    "/.hidden",
  ])("never serves a file outside the client or a hidden one: %s", async (url) => {
    const res = await server.app.inject({ method: "GET", url });
    expect(res.body).not.toContain("root:");
    expect(res.body).not.toContain("secret");
  });

  it("answers unknown API paths with a JSON 404 instead of the page", async () => {
    const res = await server.app.inject({ method: "GET", url: "/api/does-not-exist" });
    expect(res.statusCode).toBe(404);
    expect(res.json()).toEqual({ error: "Not found." });
  });

  it("does not answer the page to writes on unknown paths", async () => {
    const res = await server.app.inject({ method: "POST", url: "/p/1", payload: {} });
    expect(res.statusCode).toBe(404);
  });
});
