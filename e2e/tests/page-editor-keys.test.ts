import { beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { blocksOf, editor, newPage, signedInEditorSuite } from "../editor/editorSession.js";

// Chromium delivers `selectionchange` after input events queued behind it, so these keys come
// before the editor would otherwise have seen the caret move; each case is pressed without pauses.
describe("page editor keys", () => {
  const suite = signedInEditorSuite();
  let a: Page;
  beforeAll(() => {
    a = suite.page;
  });

  const cases: { name: string; keys: string[]; expected: string[] }[] = [
    {
      name: "Home then Backspace turns a heading into a paragraph",
      keys: ["type:## Title", "Home", "Backspace"],
      expected: ["p:Title"],
    },
    {
      name: "ArrowUp then Enter splits the line above",
      keys: ["type:one", "Enter", "type:two", "ArrowUp", "End", "Enter", "type:new"],
      expected: ["p:one", "p:new", "p:two"],
    },
  ];

  it.each(cases)("right after a caret move: $name", async ({ keys, expected }) => {
    for (let round = 0; round < 3; round++) {
      await newPage(a);
      await editor(a).click();
      for (const key of keys) {
        if (key.startsWith("type:")) await a.keyboard.type(key.slice(5));
        else await a.keyboard.press(key);
      }
      expect(await blocksOf(a)).toEqual(expected);
    }
  });

  it("right after a caret move: ArrowUp then Escape selects the block above", async () => {
    for (let round = 0; round < 3; round++) {
      await newPage(a);
      await editor(a).click();
      await a.keyboard.type("one");
      await a.keyboard.press("Enter");
      await a.keyboard.type("two");
      await a.keyboard.press("ArrowUp");
      await a.keyboard.press("Escape");
      expect(await a.locator(".pgw-editor-input .pgw-block-selected").allTextContents()).toEqual([
        "one",
      ]);
    }
  });

  it("Mod+A selects the block first, then the whole page", async () => {
    await newPage(a);
    await editor(a).click();
    await a.keyboard.type("first line");
    await a.keyboard.press("Enter");
    await a.keyboard.type("second line");
    const selected = () => a.evaluate(() => window.getSelection()?.toString() ?? "");
    await a.keyboard.press("Control+a");
    expect(await selected()).toBe("second line");
    await a.keyboard.press("Control+a");
    expect(await selected()).toContain("first line");
  });

  it("Mod+Shift+H puts the last highlight on the selection and takes it off again", async () => {
    await newPage(a);
    await editor(a).click();
    await a.keyboard.type("mark me");
    await a.keyboard.press("Shift+Home");
    const marked = a.locator('.pgw-editor-input [style*="--pgw-bg-yellow"]');
    await a.keyboard.press("Control+Shift+KeyH");
    expect(await marked.count()).toBe(1);
    await a.keyboard.press("Control+Shift+KeyH");
    expect(await marked.count()).toBe(0);
  });

  it("Mod+Enter checks and unchecks a to-do line", async () => {
    await newPage(a);
    await editor(a).click();
    await a.keyboard.type("[] task");
    const item = editor(a).locator('li[role="checkbox"]');
    await a.keyboard.press("Control+Enter");
    expect(await item.getAttribute("aria-checked")).toBe("true");
    await a.keyboard.press("Control+Enter");
    expect(await item.getAttribute("aria-checked")).toBe("false");
    expect(await blocksOf(a)).toEqual(["ul:task"]);
  });

  it("Backspace on a selected divider removes it and leaves the caret at the end of the line before", async () => {
    await newPage(a);
    await editor(a).click();
    await a.keyboard.type("above");
    await a.keyboard.press("Enter");
    await a.keyboard.type("--- ");
    await a.keyboard.type("below");
    await a.keyboard.press("Home");
    await a.keyboard.press("Backspace");
    expect(await blocksOf(a)).toEqual(["p:above", "hr:", "p:below"]);
    await a.keyboard.press("Backspace");
    expect(await blocksOf(a)).toEqual(["p:above", "p:below"]);
    await a.keyboard.type("!");
    expect(await blocksOf(a)).toEqual(["p:above!", "p:below"]);
  });

  it("a click selects a divider whole and Delete removes it, putting the caret on the next line", async () => {
    await newPage(a);
    await editor(a).click();
    await a.keyboard.type("above");
    await a.keyboard.press("Enter");
    await a.keyboard.type("--- ");
    await a.keyboard.type("below");
    await editor(a).locator("hr").click();
    expect(await editor(a).locator("hr.selected").count()).toBe(1);
    await a.keyboard.press("Delete");
    expect(await blocksOf(a)).toEqual(["p:above", "p:below"]);
    await a.keyboard.type("^");
    expect(await blocksOf(a)).toEqual(["p:above", "p:^below"]);
  });

  it("a click below the text types on a new last line, and again reuses that empty line", async () => {
    await newPage(a);
    await editor(a).click();
    await a.keyboard.type("one");
    await a.getByTestId("page-title-input").click();
    const box = await editor(a).boundingBox();
    const below = { x: (box?.x ?? 0) + 40, y: (box?.y ?? 0) + (box?.height ?? 0) + 60 };
    await a.mouse.click(below.x, below.y);
    await a.getByTestId("page-title-input").click();
    await a.mouse.click(below.x, below.y + 20);
    await a.keyboard.type("two");
    expect(await blocksOf(a)).toEqual(["p:one", "p:two"]);
  });

  it("a press on a toggle's arrow closes and opens it", async () => {
    await newPage(a);
    await editor(a).click();
    await a.keyboard.type(">> Heading");
    const toggle = editor(a).locator(".pgw-toggle").first();
    const title = toggle.locator(".pgw-toggle-title");
    const open = () => toggle.getAttribute("data-open");
    const before = await open();
    await title.click({ position: { x: 8, y: 8 } });
    await expect.poll(open).not.toBe(before);
    await title.click({ position: { x: 8, y: 8 } });
    await expect.poll(open).toBe(before);
  });
});
