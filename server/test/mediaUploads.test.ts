import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { TestClient, signedInUser, type Answer } from "./client.js";
import { startTestServer, type TestServer } from "./helpers.js";

let server: TestServer;
let now = Date.parse("2026-05-01T10:00:00Z");
beforeAll(async () => {
  server = await startTestServer({}, {}, undefined, undefined, () => new Date(now));
});
afterAll(async () => {
  await server.close();
});

const PNG = Buffer.concat([
  Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
  Buffer.alloc(24, 1),
]);

interface Started {
  id: string;
  pageId: string;
  url: string;
}

async function begin(
  client: TestClient,
  fields: Record<string, unknown> = {},
): Promise<Answer & { started: Started }> {
  const id = crypto.randomUUID();
  const pageId = crypto.randomUUID();
  const answer = await client.request("POST", "/api/media/uploads", {
    pageId,
    id,
    mime: "image/png",
    size: PNG.length,
    filename: "../a\u0001.png",
    kind: "image",
    ...fields,
  });
  return { ...answer, started: { id, pageId, url: answer.body?.upload?.url } };
}

const put = (url: string, body: Buffer | string, headers: Record<string, string> = {}) =>
  fetch(url, {
    method: "PUT",
    body: typeof body === "string" ? body : new Uint8Array(body),
    headers: { "content-type": "image/png", ...headers },
  });

async function upload(client: TestClient, bytes = PNG, fields: Record<string, unknown> = {}) {
  const { started } = await begin(client, { size: bytes.length, ...fields });
  const sent = await put(started.url, bytes);
  const done = await client.request("POST", `/api/media/${started.id}/complete`);
  return { started, sent, done };
}

describe("media uploads", () => {
  it("takes a PUT to the signed address, completes it and resolves it only for its readers", async () => {
    const { client } = await signedInUser(server);
    const config = await client.request("GET", "/api/media/config");
    expect(config.body).toMatchObject({ enabled: true, limits: { video: 524_288_000 } });
    const { started, sent, done } = await upload(client);
    expect(sent.status).toBe(200);
    expect(done.body).toMatchObject({ ok: true });
    const again = await begin(client, { id: started.id, pageId: started.pageId });
    expect(again.status).toBe(409);
    expect(again.body).toEqual({ error: "already_complete" });

    const resolved = await client.request("POST", "/api/media/resolve", {
      ids: [started.id, crypto.randomUUID()],
    });
    expect(resolved.body.media).toHaveLength(1);
    const [media] = resolved.body.media;
    expect(media).toMatchObject({ id: started.id, kind: "image", status: "ready", size: 32 });
    expect(media.filename).toBe(".. a .png");
    const file = await fetch(media.url);
    expect(file.status).toBe(200);
    expect(Buffer.from(await file.arrayBuffer())).toEqual(PNG);
    expect(file.headers.get("x-content-type-options")).toBe("nosniff");

    const ranged = await fetch(media.url, { headers: { range: "bytes=2-5" } });
    expect(ranged.status).toBe(206);
    expect(ranged.headers.get("content-range")).toBe("bytes 2-5/32");
    expect(Buffer.from(await ranged.arrayBuffer())).toEqual(PNG.subarray(2, 6));

    const { client: stranger } = await signedInUser(server, "browser", "Eve");
    const theirs = await stranger.request("POST", "/api/media/resolve", { ids: [started.id] });
    expect(theirs.body.media).toEqual([]);
    const taken = await begin(stranger, { id: started.id });
    expect(taken.status).toBe(409);
    expect((await stranger.request("POST", `/api/media/${started.id}/complete`)).status).toBe(404);

    const download = await client.request(
      "GET",
      `/api/media/${started.id}?format=json&original=1&download=1`,
    );
    const saved = await fetch(download.body.url);
    expect(saved.headers.get("content-disposition")).toMatch(/^attachment/);

    now += 2 * 60 * 60_000;
    expect((await fetch(media.url)).status).toBe(403);
    const forged = new URL(media.url);
    forged.searchParams.set("expires", String(now + 1000));
    expect((await fetch(forged)).status).toBe(403);
  });

  it.each([
    [{ size: 0 }, 400, "bad_request"],
    [{ id: "not-a-uuid" }, 400, "bad_request"],
    [{ mime: "image/png", kind: "audio" }, 415, "unsupported_type"],
    [{ mime: "image/png", kind: "video" }, 415, "unsupported_type"],
    [{ mime: "image/svg+xml", size: 2_000_000 }, 413, "too_large"],
    [{ mime: "image/png", size: 52_428_801 }, 413, "too_large"],
  ])("refuses the start %o", async (fields, status, error) => {
    const { client } = await signedInUser(server);
    const answer = await begin(client, fields);
    expect(answer.status).toBe(status);
    expect(answer.body.error).toBe(error);
    if (error === "too_large") expect(typeof answer.body.limit).toBe("number");
  });

  it.each([
    ["bytes past the declared size", Buffer.concat([PNG, PNG]), "image/png", 400, "size_mismatch"],
    ["bytes short of the declared size", PNG.subarray(0, 10), "image/png", 400, "size_mismatch"],
    ["a type the bytes are not", Buffer.alloc(32, 7), "image/png", 415, "unsupported_type"],
    [
      "an SVG with a script",
      '<svg xmlns="http://www.w3.org/2000/svg"><script>alert(1)</script></svg>',
      "image/svg+xml",
      422,
      "rejected",
    ],
    [
      "an SVG with an event attribute",
      '<svg xmlns="http://www.w3.org/2000/svg"><rect onload="x()"/></svg>',
      "image/svg+xml",
      422,
      "rejected",
    ],
    [
      "an SVG with an outside image",
      '<svg xmlns="http://www.w3.org/2000/svg"><image href="https://e.test/x.png"/></svg>',
      "image/svg+xml",
      422,
      "rejected",
    ],
  ])("refuses %s and leaves nothing to complete", async (_name, bytes, mime, status, error) => {
    const { client } = await signedInUser(server);
    const body = Buffer.from(bytes);
    const declared = _name.startsWith("bytes") ? PNG.length : body.length;
    const { started } = await begin(client, { mime, size: declared });
    const sent = await put(started.url, body, { "content-type": mime });
    expect(sent.status).toBe(status);
    expect(await sent.json()).toEqual({ error });
    const done = await client.request("POST", `/api/media/${started.id}/complete`);
    expect(done.body).toEqual({ error: "upload_missing" });
  });

  it("takes a plain SVG drawing", async () => {
    const { client } = await signedInUser(server);
    const svg = Buffer.from(
      '<svg xmlns="http://www.w3.org/2000/svg"><defs><linearGradient id="g"/></defs><rect fill="url(#g)" width="4" height="4"/></svg>',
    );
    const { sent, done } = await upload(client, svg, { mime: "image/svg+xml" });
    expect(sent.status).toBe(200);
    expect(done.body).toMatchObject({ ok: true });
  });

  it("answers preflights and refuses forged upload addresses", async () => {
    const { client } = await signedInUser(server);
    const { started } = await begin(client);
    const preflight = await fetch(started.url, {
      method: "OPTIONS",
      headers: {
        origin: "pgw-app://localhost",
        "access-control-request-method": "PUT",
        "access-control-request-headers": "content-type",
      },
    });
    expect(preflight.status).toBe(204);
    expect(preflight.headers.get("access-control-allow-methods")).toContain("PUT");
    const forged = started.url.replace(/sig=[^&]+/, "sig=AAAA");
    expect((await put(forged, PNG)).status).toBe(403);
  });

  it("resolves at most 100 well-formed ids", async () => {
    const { client } = await signedInUser(server);
    const many = Array.from({ length: 101 }, () => crypto.randomUUID());
    expect((await client.request("POST", "/api/media/resolve", { ids: many })).status).toBe(400);
    const bad = await client.request("POST", "/api/media/resolve", { ids: ["../x"] });
    expect(bad.status).toBe(400);
    expect(
      (await new TestClient(server).request("POST", "/api/media/resolve", { ids: [] })).status,
    ).toBe(401);
  });
});
