import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import { MAX_JSON_DEPTH, jsonTooDeep } from "../src/http/jsonDepth.js";
import { signedInUser } from "./client.js";
import { startTestServer, type TestServer } from "./helpers.js";
import { openSignedIn } from "./liveClient.js";

const nested = (depth: number, inner = "") => "[".repeat(depth) + inner + "]".repeat(depth);

describe("jsonTooDeep", () => {
  it.each([
    ["arrays at the limit", nested(MAX_JSON_DEPTH), false],
    ["arrays one past the limit", nested(MAX_JSON_DEPTH + 1), true],
    ["objects and arrays mixed", '{"a":'.repeat(40) + nested(30, "1") + "}".repeat(40), true],
    ["brackets inside a string", JSON.stringify({ text: "[{".repeat(5000) }), false],
    ["an escaped quote that does not end the string", '["\\"' + "[".repeat(100) + '"]', false],
    ["an escaped backslash that lets the string end", '["\\\\",' + nested(100) + "]", true],
    ["an unterminated string", '["' + "[".repeat(100), false],
    ["siblings that each stay shallow", `[${Array(200).fill(nested(10)).join(",")}]`, false],
  ])("%s", (_, text, deep) => {
    expect(jsonTooDeep(text)).toBe(deep);
  });
});

describe("over-deep input to the server", () => {
  let server: TestServer;
  beforeAll(async () => {
    server = await startTestServer();
  });
  afterAll(async () => {
    await server.close();
  });

  it.each([
    "/api/auth/sign-in/email",
    "/api/auth/sign-out",
    "/api/auth/revoke-other-sessions",
    `/api/sync/${crypto.randomUUID()}`,
    "/api/media/import-url",
  ])("refuses a body nested 4,500 deep on %s with 400", async (path) => {
    // Signed in, since the sync route answers strangers before it reads their body.
    const { client } = await signedInUser(server, "desktop");
    const errors = vi.spyOn(server.app.log, "error");
    const deep = await fetch(server.url + path, {
      method: "POST",
      headers: {
        "content-type": "application/json",
        origin: server.url,
        authorization: `Bearer ${client.token}`,
      },
      body: `{"email":${nested(4500, '"a@b.c"')}}`,
    });
    expect(deep.status).toBe(400);
    expect(((await deep.json()) as { message: string }).message).toBe(
      "The request body is nested too deeply.",
    );
    expect(errors).not.toHaveBeenCalled();
    errors.mockRestore();
  });

  it("answers a live frame nested 10,000 deep with an error frame and keeps the socket", async () => {
    const errors = vi.spyOn(server.app.log, "error");
    const { client } = await signedInUser(server, "desktop");
    const { live } = await openSignedIn(server.url, client);
    live.send(`{"t":"awareness","doc":"x","state":${nested(10_000)}}`);
    expect(await live.nextOf("error")).toEqual({ t: "error", code: "too_deep" });
    live.send({ t: "ping" });
    await live.nextOf("pong");
    expect(errors).not.toHaveBeenCalled();
    errors.mockRestore();
    live.close();
  });
});
