// @vitest-environment node
import { describe, expect, it } from "vitest";
import { isWebKitEngine, webKitCaretWanted } from "./webkitEngine";

const AGENTS = {
  webkitGtk:
    "Mozilla/5.0 (X11; Ubuntu; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15",
  macSafari:
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.4 Safari/605.1.15",
  macWebview:
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko)",
  iPhone:
    "Mozilla/5.0 (iPhone; CPU iPhone OS 17_4 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.4 Mobile/15E148 Safari/604.1",
  chrome:
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36",
  headlessChrome:
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) HeadlessChrome/131.0.0.0 Safari/537.36",
  chromium:
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chromium/131.0.0.0 Safari/537.36",
  edge: "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36 Edg/131.0.2903.86",
  opera:
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36 OPR/116.0.0.0",
  samsung:
    "Mozilla/5.0 (Linux; Android 14; SM-S918B) AppleWebKit/537.36 (KHTML, like Gecko) SamsungBrowser/25.0 Chrome/121.0.0.0 Mobile Safari/537.36",
  androidChrome:
    "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Mobile Safari/537.36",
  androidWebview:
    "Mozilla/5.0 (Linux; Android 14; Pixel 8; wv) AppleWebKit/537.36 (KHTML, like Gecko) Version/4.0 Mobile Safari/537.36",
  firefox: "Mozilla/5.0 (X11; Linux x86_64; rv:133.0) Gecko/20100101 Firefox/133.0",
  spaceNotSlash: "Mozilla/5.0 AppleWebKit 605.1.15 (KHTML, like Gecko) Safari/605.1.15",
};

describe("isWebKitEngine", () => {
  it.each([
    ["webkitGtk", true],
    ["macSafari", true],
    ["macWebview", true],
    ["iPhone", true],
    ["chrome", false],
    ["headlessChrome", false],
    ["chromium", false],
    ["edge", false],
    ["opera", false],
    ["samsung", false],
    ["androidChrome", false],
    ["androidWebview", false],
    ["firefox", false],
    ["spaceNotSlash", false],
  ] as const)("%s → %s", (name, expected) => {
    expect(isWebKitEngine(AGENTS[name])).toBe(expected);
  });
});

describe("webKitCaretWanted", () => {
  it.each([
    { setting: null, agent: "webkitGtk", touch: 0, on: true },
    { setting: null, agent: "macSafari", touch: 0, on: true },
    { setting: null, agent: "iPhone", touch: 5, on: false },
    { setting: null, agent: "chrome", touch: 0, on: false },
    { setting: "off", agent: "webkitGtk", touch: 0, on: false },
    { setting: "on", agent: "chrome", touch: 0, on: true },
    { setting: "on", agent: "iPhone", touch: 5, on: true },
    { setting: "yes", agent: "chrome", touch: 0, on: false },
    { setting: "yes", agent: "webkitGtk", touch: 0, on: true },
  ] as const)("switch $setting on $agent with $touch touch points → $on", (row) => {
    expect(webKitCaretWanted(row.setting, AGENTS[row.agent], row.touch)).toBe(row.on);
  });
});
