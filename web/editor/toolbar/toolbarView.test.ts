// @vitest-environment node
import { describe, expect, it } from "vitest";
import { normalizeUrl } from "./normalizeUrl";
import {
  HIDDEN,
  nextToolbarView,
  type ToolbarData,
  type ToolbarEvent,
  type ToolbarView,
} from "./toolbarView";

const data = (linkUrl = ""): ToolbarData => ({
  formats: { bold: false, italic: false, underline: false, strikethrough: false, code: false },
  isLink: linkUrl !== "",
  linkUrl,
  blockType: "paragraph",
  inTable: false,
  direction: "auto",
  color: "",
  background: "",
  rect: { left: 0, top: 0, bottom: 10, width: 10 },
});
const shown = (over: Partial<Extract<ToolbarView, { kind: "shown" }>> = {}): ToolbarView => ({
  kind: "shown",
  data: data(),
  menu: null,
  focusInside: false,
  ...over,
});
const link = (over: Partial<Extract<ToolbarView, { kind: "link" }>> = {}): ToolbarView => ({
  kind: "link",
  data: data(),
  selection: null,
  value: "",
  focusInside: false,
  ...over,
});

const rows: [string, ToolbarView, ToolbarEvent, ToolbarView][] = [
  [
    "selection shows a hidden toolbar",
    HIDDEN,
    { type: "selection", data: data(), keyboardToolbar: false },
    shown(),
  ],
  [
    "selection is ignored with a keyboard toolbar",
    HIDDEN,
    { type: "selection", data: data(), keyboardToolbar: true },
    HIDDEN,
  ],
  [
    "selection leaves the link view alone",
    link(),
    { type: "selection", data: null, keyboardToolbar: false },
    link(),
  ],
  [
    "no selection hides the toolbar",
    shown(),
    { type: "selection", data: null, keyboardToolbar: false },
    HIDDEN,
  ],
  [
    "no selection keeps a toolbar holding focus",
    shown({ focusInside: true }),
    { type: "selection", data: null, keyboardToolbar: false },
    shown({ focusInside: true }),
  ],
  [
    "new data replaces the old and keeps the menu",
    shown({ menu: "turn" }),
    { type: "selection", data: data("https://a.b"), keyboardToolbar: false },
    shown({ menu: "turn", data: data("https://a.b") }),
  ],
  ["collapsed hides", shown(), { type: "collapsed" }, HIDDEN],
  [
    "collapsed keeps a toolbar holding focus",
    shown({ focusInside: true }),
    { type: "collapsed" },
    shown({ focusInside: true }),
  ],
  ["collapsed keeps the link view", link(), { type: "collapsed" }, link()],
  ["blur elsewhere hides", shown(), { type: "blur", intoToolbar: false }, HIDDEN],
  ["blur into the toolbar keeps it", shown(), { type: "blur", intoToolbar: true }, shown()],
  ["toggleMenu opens", shown(), { type: "toggleMenu", menu: "color" }, shown({ menu: "color" })],
  [
    "toggleMenu closes the open one",
    shown({ menu: "color" }),
    { type: "toggleMenu", menu: "color" },
    shown(),
  ],
  [
    "toggleMenu switches menus",
    shown({ menu: "color" }),
    { type: "toggleMenu", menu: "turn" },
    shown({ menu: "turn" }),
  ],
  ["toggleMenu while hidden", HIDDEN, { type: "toggleMenu", menu: "turn" }, HIDDEN],
  ["openLink from hidden without data", HIDDEN, { type: "openLink", selection: null }, HIDDEN],
  [
    "openLink from hidden with data",
    HIDDEN,
    { type: "openLink", selection: null, data: data("https://x.y") },
    link({ data: data("https://x.y"), value: "https://x.y" }),
  ],
  [
    "openLink keeps focus inside",
    shown({ focusInside: true }),
    { type: "openLink", selection: null },
    link({ focusInside: true }),
  ],
  ["focus inside", shown(), { type: "focus", inside: true }, shown({ focusInside: true })],
  ["focus while hidden", HIDDEN, { type: "focus", inside: true }, HIDDEN],
  [
    "close goes back to the buttons",
    link({ focusInside: true }),
    { type: "close", keyboardToolbar: false },
    shown(),
  ],
  [
    "close with a keyboard toolbar hides",
    shown({ menu: "turn" }),
    { type: "close", keyboardToolbar: true },
    HIDDEN,
  ],
  ["close while hidden", HIDDEN, { type: "close", keyboardToolbar: false }, HIDDEN],
];

describe("nextToolbarView", () => {
  it.each(rows)("%s", (_name, view, event, expected) => {
    expect(nextToolbarView(view, event)).toEqual(expected);
  });

  it("keeps the same view object for the same data, so nothing redraws", () => {
    const view = shown();
    expect(nextToolbarView(view, { type: "selection", data: data(), keyboardToolbar: false })).toBe(
      view,
    );
  });
});

describe("normalizeUrl", () => {
  it.each([
    ["https://example.com/a?b=c", "https://example.com/a?b=c"],
    ["  HTTP://Example.com  ", "HTTP://Example.com"],
    ["mailto:someone@example.com", "mailto:someone@example.com"],
    ["example.com/docs/page", "https://example.com/docs/page"],
    ["sub.example-site.org", "https://sub.example-site.org"],
    ["localhost", null],
    ["ftp://example.com", null],
    ["javascript:alert(1)", null],
    ["https://exa mple.com", null],
    ["", null],
    ["   ", null],
  ])("%j → %j", (text, expected) => {
    expect(normalizeUrl(text)).toBe(expected);
  });
});
