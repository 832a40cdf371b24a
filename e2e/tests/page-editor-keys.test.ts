import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { launchBrowser, type TestBrowser } from "../support/browser.js";
import { startServer, type RunningServer } from "../support/server.js";
import { blocksOf, newPage, signUpVerified } from "../editor/editorSession.js";

const editor = (page: Page) => page.getByTestId("page-editor");

// Chromium delivers `selectionchange` after input events queued behind it, so these keys come
// before the editor would otherwise have seen the caret move; each case is pressed without pauses.
describe("keys pressed right after a caret move act where the caret is", () => {
  let server: RunningServer;
  let browser: TestBrowser;
  let a: Page;

  beforeAll(async () => {
    [server, browser] = await Promise.all([startServer(), launchBrowser()]);
    a = await browser.context.newPage();
    await signUpVerified(a, server.url, server.dataDir);
  });

  afterAll(async () => {
    await browser?.close();
    await server?.stop();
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

  it.each(cases)("$name", async ({ keys, expected }) => {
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

  it("ArrowUp then Escape selects the block above", async () => {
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
});
