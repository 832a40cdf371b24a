import { describe, expect, it } from "vitest";
import {
  caretRule,
  contextMenuPlan,
  isEmptyPlan,
  keepsNativeMenu,
  openableLink,
  opensCustomMenu,
  pointInRects,
  type ClickContext,
  type ContextMenuPlan,
} from "./contextMenuPlan";
import { installNativeMenuGuard } from "./nativeMenuGuard";

const click = (facts: Partial<ClickContext>): ClickContext => ({
  selection: false,
  link: null,
  media: null,
  table: false,
  code: false,
  locked: false,
  suggesting: false,
  canComment: false,
  ...facts,
});

const plan = (groups: Partial<ContextMenuPlan>): ContextMenuPlan => ({
  link: [],
  clipboard: [],
  media: [],
  comment: false,
  format: false,
  turnInto: false,
  table: false,
  block: false,
  ...groups,
});

const ALL_CLIPBOARD = ["cut", "copy", "paste", "paste-plain"] as const;
const PASTES = ["paste", "paste-plain"] as const;

describe("contextMenuPlan", () => {
  it.each([
    {
      name: "selected text: clipboard, comment and format",
      click: { selection: true, canComment: true },
      want: { clipboard: [...ALL_CLIPBOARD], comment: true, format: true, turnInto: true },
    },
    {
      name: "selected text without the right to comment",
      click: { selection: true },
      want: { clipboard: [...ALL_CLIPBOARD], format: true, turnInto: true },
    },
    {
      name: "selected text on a locked page: Copy only",
      click: { selection: true, locked: true, canComment: true },
      want: { clipboard: ["copy" as const] },
    },
    {
      name: "empty text: the pastes and the block's actions",
      click: {},
      want: { clipboard: [...PASTES], block: true },
    },
    {
      name: "empty text on a locked page: nothing",
      click: { locked: true },
      want: {},
    },
    {
      name: "an image: copy and download",
      click: { media: "image" as const },
      want: { media: ["media-copy" as const, "media-download" as const], block: true },
    },
    {
      name: "a file: download",
      click: { media: "file" as const },
      want: { media: ["media-download" as const], block: true },
    },
    {
      name: "an image on a locked page: copy",
      click: { media: "image" as const, locked: true },
      want: { media: ["media-copy" as const] },
    },
    {
      name: "a file on a locked page: nothing",
      click: { media: "file" as const, locked: true },
      want: {},
    },
    {
      name: "media inside a selection counts as text",
      click: { media: "image" as const, selection: true },
      want: { clipboard: [...ALL_CLIPBOARD], format: true, turnInto: true },
    },
    {
      name: "a link in text",
      click: { link: "text" as const },
      want: {
        link: [
          "link-open" as const,
          "link-copy" as const,
          "link-edit" as const,
          "link-remove" as const,
        ],
        clipboard: [...PASTES],
        block: true,
      },
    },
    {
      name: "a card's link is neither edited nor removed",
      click: { link: "card" as const },
      want: {
        link: ["link-open" as const, "link-copy" as const],
        clipboard: [...PASTES],
        block: true,
      },
    },
    {
      name: "a link on a locked page: open only",
      click: { link: "text" as const, locked: true },
      want: { link: ["link-open" as const] },
    },
    {
      name: "a selected link while suggesting: open and copy, no format",
      click: { link: "text" as const, selection: true, suggesting: true, canComment: true },
      want: {
        link: ["link-open" as const, "link-copy" as const],
        clipboard: [...ALL_CLIPBOARD],
        comment: true,
      },
    },
    {
      name: "empty text while suggesting: no block or table actions",
      click: { suggesting: true, table: true },
      want: { clipboard: [...PASTES] },
    },
    {
      name: "selected code: no format and no turn into",
      click: { selection: true, code: true },
      want: { clipboard: [...ALL_CLIPBOARD] },
    },
    {
      name: "selected text in a table cell: format and rows, no turn into",
      click: { selection: true, table: true },
      want: { clipboard: [...ALL_CLIPBOARD], format: true, table: true },
    },
    {
      name: "a caret in a table cell: rows and the block's actions",
      click: { table: true },
      want: { clipboard: [...PASTES], table: true, block: true },
    },
  ])("$name", ({ click: facts, want }) => {
    expect(contextMenuPlan(click(facts))).toEqual(plan(want));
  });

  it("counts a plan empty only when it shows nothing", () => {
    expect(isEmptyPlan(contextMenuPlan(click({ locked: true })))).toBe(true);
    expect(isEmptyPlan(plan({ link: ["link-open"] }))).toBe(false);
    expect(isEmptyPlan(plan({ comment: true }))).toBe(false);
    expect(isEmptyPlan(plan({ table: true }))).toBe(false);
  });
});

describe("opening rules", () => {
  it("keeps the selection only for a click inside it", () => {
    expect(caretRule(true, true)).toBe("keep");
    expect(caretRule(true, false)).toBe("move");
    expect(caretRule(false, true)).toBe("move");
  });

  it("finds a point in rectangles with a size, edges included", () => {
    const line = { left: 10, top: 20, width: 100, height: 16 };
    expect(pointInRects(10, 20, [line])).toBe(true);
    expect(pointInRects(110, 36, [line])).toBe(true);
    expect(pointInRects(111, 30, [line])).toBe(false);
    expect(pointInRects(0, 0, [{ left: 0, top: 0, width: 0, height: 0 }])).toBe(false);
    expect(pointInRects(5, 5, [{ left: 0, top: 0, width: 0, height: 0 }, line])).toBe(false);
  });

  it("leaves Shift and a second click to the system's menu", () => {
    expect(opensCustomMenu({ shiftKey: false, menuWasOpen: false })).toBe(true);
    expect(opensCustomMenu({ shiftKey: true, menuWasOpen: false })).toBe(false);
    expect(opensCustomMenu({ shiftKey: false, menuWasOpen: true })).toBe(false);
  });
});

describe("keepsNativeMenu", () => {
  it.each([
    { tag: "DIV", type: null, editable: false, inEditor: true, keeps: true },
    { tag: "div", type: null, editable: true, inEditor: false, keeps: true },
    { tag: "TEXTAREA", type: null, editable: false, inEditor: false, keeps: true },
    { tag: "INPUT", type: null, editable: false, inEditor: false, keeps: true },
    { tag: "input", type: "Search", editable: false, inEditor: false, keeps: true },
    { tag: "input", type: "password", editable: false, inEditor: false, keeps: true },
    { tag: "input", type: "number", editable: false, inEditor: false, keeps: true },
    { tag: "input", type: "checkbox", editable: false, inEditor: false, keeps: false },
    { tag: "input", type: "file", editable: false, inEditor: false, keeps: false },
    { tag: "BUTTON", type: "button", editable: false, inEditor: false, keeps: false },
    { tag: "A", type: null, editable: false, inEditor: false, keeps: false },
    { tag: "IMG", type: null, editable: false, inEditor: false, keeps: false },
  ])("$tag $type editable=$editable inEditor=$inEditor → $keeps", ({ keeps, ...facts }) => {
    expect(keepsNativeMenu(facts)).toBe(keeps);
  });
});

describe("openableLink", () => {
  const page = "/p/0f8fad5b-d9cb-469f-a165-70867728950e";
  it.each([
    { url: page, want: { kind: "page", pageId: page.slice(3), url: page } },
    { url: "https://example.com/a", want: { kind: "web", url: "https://example.com/a" } },
    { url: "HTTP://example.com", want: { kind: "web", url: "HTTP://example.com" } },
    { url: "MailTo:someone@example.com", want: { kind: "web", url: "MailTo:someone@example.com" } },
    { url: "javascript:alert(1)", want: null },
    { url: "file:///etc/passwd", want: null },
    { url: "data:text/html,<b>x</b>", want: null },
    { url: " https://example.com", want: null },
    { url: "/p/not-a-page", want: null },
  ])("$url", ({ url, want }) => {
    expect(openableLink(url)).toEqual(want);
  });
});

describe("installNativeMenuGuard", () => {
  it("cancels the system menu except on text fields and in the editor", () => {
    document.body.innerHTML = `
      <button id="button">Go</button>
      <input id="search" type="search" />
      <input id="box" type="checkbox" />
      <textarea id="notes"></textarea>
      <div id="note" contenteditable="true"><b id="bold">x</b></div>
      <div class="pgw-editor-root"><p id="editor">text</p></div>
      <p id="plain">text</p>`;
    const dispose = installNativeMenuGuard(document);
    const cancelled = (id: string) => {
      const event = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
      document.getElementById(id)!.dispatchEvent(event);
      return event.defaultPrevented;
    };
    try {
      expect(
        Object.fromEntries(
          ["button", "search", "box", "notes", "bold", "editor", "plain"].map((id) => [
            id,
            cancelled(id),
          ]),
        ),
      ).toEqual({
        button: true,
        search: false,
        box: true,
        notes: false,
        bold: false,
        editor: false,
        plain: true,
      });
    } finally {
      dispose();
    }
    expect(cancelled("plain")).toBe(false);
  });
});
