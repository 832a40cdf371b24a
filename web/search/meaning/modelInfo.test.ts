import { describe, expect, it } from "vitest";
import { formatBytes } from "./modelBytes";
import { modelInfoFromServer, queryInput, truncateAndNormalize } from "./modelInfo";

const SHA = "ab".repeat(32);
const record = {
  enabled: true,
  id: "tiny",
  repo: "pagewell/tiny",
  file: "tiny.gguf",
  revision: "1",
  sha256: SHA,
  size: 1234,
  dims: 32,
  prompts: { query: "query: {query}" },
  urls: ["", 7, "https://a.example/m.gguf"],
};

describe("modelInfoFromServer", () => {
  it("reads a record, keeping only usable urls", () => {
    expect(modelInfoFromServer(record)).toEqual({
      repo: "pagewell/tiny",
      file: "tiny.gguf",
      revision: "1",
      sha256: SHA,
      size: 1234,
      dims: 32,
      queryPrompt: "query: {query}",
      urls: ["https://a.example/m.gguf"],
    });
    const { urls: _, ...single } = record;
    expect(modelInfoFromServer({ ...single, url: "/m.gguf" })?.urls).toEqual(["/m.gguf"]);
  });

  it.each([
    ["an upper-case sha", { sha256: SHA.toUpperCase() }],
    ["a short sha", { sha256: "ab" }],
    ["a prompt without {query}", { prompts: { query: "query:" } }],
    ["no prompts", { prompts: undefined }],
    ["no urls at all", { urls: undefined }],
    ["only empty urls", { urls: [""] }],
    ["a size as text", { size: "1234" }],
    ["zero dims", { dims: 0 }],
    ["a missing repo", { repo: undefined }],
  ])("gives null for %s", (_, change) => {
    expect(modelInfoFromServer({ ...record, ...change })).toBeNull();
  });
});

describe("queryInput", () => {
  it("collapses white space and takes the query literally", () => {
    expect(queryInput("search_query: {query}", "  red   cars  ")).toBe("search_query: red cars");
    expect(queryInput("q: {query}", "$& costs")).toBe("q: $& costs");
  });
});

describe("truncateAndNormalize", () => {
  it("keeps the first dims values at unit length", () => {
    expect(Array.from(truncateAndNormalize([3, 4, 100], 2))).toEqual([
      expect.closeTo(0.6),
      expect.closeTo(0.8),
    ]);
  });

  it.each([
    [[1], 2, "embedding has 1 values, need 2"],
    [[0, 0], 2, "embedding has no length"],
    [[NaN, 1], 2, "embedding has no length"],
  ])("refuses %j at %i dims", (vector, dims, message) => {
    expect(() => truncateAndNormalize(vector, dims)).toThrow(message);
  });
});

describe("formatBytes", () => {
  it.each([
    [999, "999 B"],
    [1000, "1 KB"],
    [310_000_000, "310 MB"],
    [1_250_000_000, "1.3 GB"],
  ])("shows %i as %s", (n, text) => {
    expect(formatBytes(n)).toBe(text);
  });
});
