import { beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { blocksOf, editor, newPage, signedInEditorSuite } from "../editor/editorSession.js";

const slashMenu = (page: Page) => page.getByTestId("slash-menu");
const slashIds = (page: Page) =>
  slashMenu(page)
    .locator('[role="option"]')
    .evaluateAll((rows) => rows.map((row) => row.getAttribute("data-testid")));

describe("editor menus through the real server", () => {
  const suite = signedInEditorSuite();
  let page: Page;
  beforeAll(() => {
    page = suite.page;
  });

  it("/ filters the block entries and Enter turns the empty block", async () => {
    await newPage(page);
    await editor(page).click();
    await page.keyboard.type("/");
    await slashMenu(page).waitFor();
    expect((await slashIds(page)).slice(0, 3)).toEqual([
      "slash-item-paragraph",
      "slash-item-h1",
      "slash-item-h2",
    ]);
    expect(await slashIds(page)).toContain("slash-item-subpage");
    await page.keyboard.type("h1");
    await expect.poll(() => slashIds(page)).toEqual(["slash-item-h1"]);
    await page.keyboard.press("Enter");
    await expect.poll(() => blocksOf(page)).toEqual(["h1:"]);
    await page.keyboard.type("Title");
    await page.keyboard.press("Enter");
    await page.keyboard.type("/divider");
    await page.keyboard.press("Enter");
    await expect.poll(() => blocksOf(page)).toEqual(["h1:Title", "hr:", "p:"]);
  });

  it("fast Enter picks the typed query's best entry; a table lands with a header row", async () => {
    await newPage(page);
    await editor(page).click();
    await page.keyboard.type("/tbl\n");
    await expect.poll(() => editor(page).locator("table tr").count()).toBe(3);
    await expect.poll(() => blocksOf(page)).toEqual(["table:", "p:"]);
    expect(await editor(page).locator("table tr:first-of-type th").count()).toBe(3);
  });

  it("a query with no match, or longer than 30 characters, leaves Enter to the editor", async () => {
    await newPage(page);
    await editor(page).click();
    await page.keyboard.type("/(.*)");
    await page.keyboard.press("Enter");
    await expect.poll(() => blocksOf(page)).toEqual(["p:/(.*)", "p:"]);
    await page.keyboard.type(`/${"a".repeat(31)}`);
    await page.keyboard.press("Enter");
    await expect.poll(() => blocksOf(page)).toEqual(["p:/(.*)", `p:/${"a".repeat(31)}`, "p:"]);
  });

  it("nothing opens in a code block", async () => {
    await newPage(page);
    await editor(page).click();
    await page.keyboard.type("``` ");
    await expect.poll(() => blocksOf(page)).toEqual(["code:"]);
    await page.keyboard.type("/h1");
    await page.keyboard.press("Enter");
    await page.keyboard.type("x");
    await expect.poll(() => editor(page).locator("code").first().innerText()).toBe("/h1\nx");
    expect(await slashMenu(page).count()).toBe(0);
  });

  it("Page makes a sub-page, links it in place and opens it", async () => {
    const parent = await newPage(page);
    await editor(page).click();
    await page.keyboard.type("/page");
    await page.getByTestId("slash-item-subpage").click();
    await page.waitForURL(
      (url) => url.pathname.startsWith("/p/") && !url.pathname.endsWith(parent),
    );
    const child = new URL(page.url()).pathname.split("/")[2];
    // The new page opens ready to be named.
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.getAttribute("data-testid")))
      .toBe("page-title-input");
    await page.keyboard.type("Child");
    await expect.poll(() => page.getByTestId("page-title-input").inputValue()).toBe("Child");
    await page.goto(`${suite.server.url}/p/${parent}`);
    await page.getByTestId("page-editor-ready").waitFor();
    await expect
      .poll(() => editor(page).locator(`a[href="/p/${child}"]`).innerText())
      .toBe("Child");
  });

  it("toolbar menus take type-ahead, Escape closes them and focus returns to their button", async () => {
    await newPage(page);
    await editor(page).click();
    await page.keyboard.type("Some words");
    await page.keyboard.press("Shift+Home");
    await page.getByTestId("toolbar-turn-into").click();
    const menu = page.getByTestId("turn");
    await menu.waitFor();
    const focused = () => page.evaluate(() => document.activeElement?.getAttribute("data-item"));
    await expect.poll(focused).toBe("paragraph");
    await page.keyboard.press("h");
    await expect.poll(focused).toBe("h1");
    await page.keyboard.press("h");
    await expect.poll(focused).toBe("h2");
    await page.keyboard.press("End");
    await expect.poll(focused).toBe("code");
    await page.keyboard.press("Escape");
    await menu.waitFor({ state: "detached" });
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.getAttribute("data-testid")))
      .toBe("toolbar-turn-into");
  });

  it("Escape closes the link box after it refused an address, however it was refused", async () => {
    await newPage(page);
    await editor(page).click();
    await page.keyboard.type("Risky words");
    const box = page.getByTestId("link-input");
    for (const refuse of ["Enter", "button"] as const) {
      await page.keyboard.press("Shift+Home");
      await page.getByTestId("selection-toolbar").waitFor();
      await page.keyboard.press("Control+k");
      await box.fill("javascript:alert(1)");
      if (refuse === "Enter") await box.press("Enter");
      else await page.getByTestId("link-apply").click();
      await page.getByText("Enter a valid URL").waitFor();
      await page.keyboard.press("Escape");
      await box.waitFor({ state: "detached" });
      // The selection toolbar is usable again.
      await page.getByTestId("toolbar-bold").click();
      await editor(page).locator("strong, .pgw-bold").first().waitFor();
      await page.getByTestId("toolbar-bold").click();
      await expect.poll(() => editor(page).locator("strong, .pgw-bold").count()).toBe(0);
      await page.keyboard.press("End");
    }
    expect(await editor(page).locator("a").count()).toBe(0);
  });
});
