import { describe, expect, it } from "vitest";
import {
  checkServer,
  insecureServerWarning,
  normalizeServerInput,
  serverHost,
  serverLabel,
} from "./serverAddress";
import { SERVER_URL_KEY, createServerSettings, type ServerEnvironment } from "./serverSetting";

const INVALID = "This is not a valid server address.";

describe("normalizeServerInput", () => {
  it.each([
    ["  Notes.Example.COM/api/ ", { ok: true, url: "https://notes.example.com" }],
    [
      "https://notes.example.com/team/API/AUTH//?x=1#top",
      { ok: true, url: "https://notes.example.com/team" },
    ],
    ["HTTP://192.168.1.20:8420", { ok: true, url: "http://192.168.1.20:8420" }],
    ["http://[::1]:8420/", { ok: true, url: "http://[::1]:8420" }],
    ["", { ok: false, message: "Enter the address of your server." }],
    [
      "ftp://notes.example.com",
      { ok: false, message: "Use an address that starts with https://." },
    ],
    ["notes.example.com:65536", { ok: false, message: INVALID }],
    ["notes.example.com:0", { ok: false, message: INVALID }],
    ["notes example.com", { ok: false, message: INVALID }],
    ["-bad.example.com", { ok: false, message: INVALID }],
    ["https://", { ok: false, message: INVALID }],
  ])("reads %j", (input, expected) => {
    expect(normalizeServerInput(input)).toEqual(expected);
  });
});

describe("server labels and warnings", () => {
  it("labels an address without https but keeps plain http", () => {
    expect(serverLabel("https://a.example/x")).toBe("a.example/x");
    expect(serverLabel("http://a.example")).toBe("http://a.example");
    expect(serverHost("https://a.example:444/x?y")).toBe("a.example:444");
  });

  it.each([
    ["http://192.168.1.20:8420", true],
    ["http://localhost:8420", false],
    ["http://127.0.0.1", false],
    ["http://[::1]:1", false],
    ["https://a.example", false],
  ])("warns about %s: %s", (address, warns) => {
    expect(insecureServerWarning(address) !== null).toBe(warns);
  });
});

describe("checkServer", () => {
  const answer = (status: number, body: string) =>
    (async () => new Response(body, { status })) as typeof fetch;
  const NOT =
    "a.example is not a Pagewell server, or its version is too old. Check the address, or update the server.";

  it.each([
    [
      "a Pagewell configuration",
      answer(200, JSON.stringify({ server: { name: "pagewell" } })),
      { ok: true },
    ],
    [
      "another product's configuration",
      answer(200, JSON.stringify({ server: { name: "other" } })),
      { ok: false, message: NOT },
    ],
    ["a page that is not JSON", answer(200, "<html>"), { ok: false, message: NOT }],
    ["a 404", answer(404, "{}"), { ok: false, message: NOT }],
    [
      "no answer",
      (async () => {
        throw new TypeError("refused");
      }) as typeof fetch,
      { ok: false, message: "Could not reach a.example. Check the address and your connection." },
    ],
  ])("accepts only %s", async (_name, fetchFn, expected) => {
    expect(await checkServer("https://a.example", fetchFn)).toEqual(expected);
  });
});

describe("server settings", () => {
  function env(over: Partial<ServerEnvironment> = {}) {
    const stored = new Map<string, string>();
    const storage = {
      getItem: (k: string) => stored.get(k) ?? null,
      setItem: (k: string, v: string) => void stored.set(k, v),
      removeItem: (k: string) => void stored.delete(k),
    };
    const location = { origin: "pgw-app://localhost", protocol: "pgw-app:", replace: () => {} };
    return {
      stored,
      env: { changeable: true, defaultUrl: "https://pw.example/", storage, location, ...over },
    };
  }

  it("uses a valid saved server on the desktop and ignores one that no longer normalises", () => {
    const a = env();
    a.stored.set(SERVER_URL_KEY, "https://team.example");
    expect(createServerSettings(a.env).getServerUrl()).toBe("https://team.example");
    a.stored.set(SERVER_URL_KEY, "ftp://nope");
    const settings = createServerSettings(a.env);
    expect([settings.getServerUrl(), settings.isDefaultServer()]).toEqual([
      "https://pw.example",
      true,
    ]);
    expect(a.stored.get(SERVER_URL_KEY)).toBe("ftp://nope");
  });

  it("removes the stored key when the default is saved", () => {
    const a = env();
    const settings = createServerSettings(a.env);
    settings.saveServerUrl("team.example");
    expect(a.stored.get(SERVER_URL_KEY)).toBe("https://team.example");
    settings.saveServerUrl("https://pw.example");
    expect(a.stored.has(SERVER_URL_KEY)).toBe(false);
  });

  it("never reads a saved server in a browser and links from the page origin there", () => {
    const a = env({
      changeable: false,
      location: { origin: "https://pw.example", protocol: "https:", replace: () => {} },
    });
    a.stored.set(SERVER_URL_KEY, "https://team.example");
    const settings = createServerSettings(a.env);
    expect(settings.getServerUrl()).toBe("https://pw.example");
    expect(settings.appLinkOrigin()).toBe("https://pw.example");
    expect(createServerSettings(env().env).appLinkOrigin()).toBe("https://pw.example");
  });
});
