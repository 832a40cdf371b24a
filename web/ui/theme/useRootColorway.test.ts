import { beforeEach, describe, expect, it } from "vitest";
import { COLORWAY_TOKEN_KEYS, colorwayTokens } from "./colorway";
import { writeColorwayTokens, writeThemeColorMeta } from "./useRootColorway";

beforeEach(() => {
  document.documentElement.removeAttribute("style");
  document.head.innerHTML =
    '<meta name="theme-color" content="#ffffff" media="(prefers-color-scheme: light)">' +
    '<meta name="theme-color" content="#0a0a0a" media="(prefers-color-scheme: dark)">';
});

const inlineTokens = () =>
  COLORWAY_TOKEN_KEYS.filter((key) => document.documentElement.style.getPropertyValue(key) !== "");
const metaContents = () => [...document.querySelectorAll("meta")].map((meta) => meta.content);

describe("the root's colorway", () => {
  it("writes all seventeen tokens for a tint and removes every one of them for classic", () => {
    writeColorwayTokens(document.documentElement, colorwayTokens("rose", false));
    expect(inlineTokens()).toHaveLength(17);
    writeColorwayTokens(document.documentElement, colorwayTokens("classic", false));
    expect(inlineTokens()).toEqual([]);
  });

  it("tints each theme-colour meta for its own scheme and restores the first colours for classic", () => {
    writeThemeColorMeta(document, "ocean");
    expect(metaContents()).toEqual([
      colorwayTokens("ocean", false).background,
      colorwayTokens("ocean", true).background,
    ]);
    writeThemeColorMeta(document, "#3366cc");
    expect(metaContents()[0]).toBe("#3366cc");
    writeThemeColorMeta(document, "classic");
    expect(metaContents()).toEqual(["#ffffff", "#0a0a0a"]);
  });
});
