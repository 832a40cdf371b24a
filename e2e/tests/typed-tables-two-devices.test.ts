import { describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import {
  editor,
  eventually,
  newPage,
  paste,
  twoDeviceEditorSuite,
} from "../editor/editorSession.js";

const cell = (page: Page, r: number, c: number) =>
  editor(page).locator("table tr").nth(r).locator("td, th").nth(c);

/** The first column's texts in stored (DOM) order and in the order they are shown on screen. */
const firstColumn = (page: Page) =>
  editor(page)
    .locator("table tr td:first-child")
    .evaluateAll((cells) => {
      const entries = cells.map((td) => ({
        text: (td as HTMLElement).innerText.trim(),
        top: td.getBoundingClientRect().top,
      }));
      return {
        stored: entries.map((entry) => entry.text),
        shown: [...entries].sort((x, y) => x.top - y.top).map((entry) => entry.text),
      };
    });

const headerTypes = (page: Page) =>
  editor(page)
    .locator("table tr")
    .first()
    .locator("th")
    .evaluateAll((cells) => cells.map((th) => th.getAttribute("data-pt-type")));

async function columnMenu(page: Page, c: number, entry: string): Promise<void> {
  await cell(page, 0, c).hover();
  await page.getByTestId("table-col-handle").click();
  await page.getByTestId("table-col-menu").getByText(entry, { exact: true }).click();
}

describe("typed tables on two devices", () => {
  // Typed tables are a beta feature; every user of this server is a beta tester.
  const suite = twoDeviceEditorSuite({ PAGEWELL_BETA_TESTERS: "all" });

  it("a second browser sees the column types and the sort, with the stored row order unchanged", async () => {
    const { a, b, server } = suite;
    const id = await newPage(a);
    await editor(a).click();
    await a.keyboard.type("/typed");
    await a.getByTestId("slash-item-typed-table").click();
    await cell(a, 1, 0).click();
    await paste(a, "b\t\t\nc\t\t\na\t\t");
    await expect
      .poll(() => firstColumn(a).then((column) => column.stored))
      .toEqual(["b", "c", "a"]);
    await columnMenu(a, 0, "Type: Text");
    await a.locator('[role="menu"]').getByText("Select", { exact: true }).click();
    // A select column sorts by its options' order, which conversion took from the rows: b, c, a.
    await columnMenu(a, 0, "Sort descending");
    await expect.poll(() => firstColumn(a).then((column) => column.shown)).toEqual(["a", "c", "b"]);

    await b.goto(`${server.url}/p/${id}`);
    await b.getByTestId("page-editor-ready").waitFor();
    await eventually(b, async () => (await b.getByTestId("typed-table-bar-sort").count()) > 0);
    expect(await b.getByTestId("typed-table-bar-sort").innerText()).toContain("Sorted by Name ↓");
    expect(await headerTypes(b)).toEqual(["select", "select", "date"]);
    expect(await firstColumn(b)).toEqual({ stored: ["b", "c", "a"], shown: ["a", "c", "b"] });
    await expect.poll(() => cell(b, 1, 0).locator("[data-pt-color]").count()).toBe(1);

    // Clearing the sort on the second device reaches the first, still in its stored order.
    await b.getByTestId("typed-table-bar-sort").getByRole("button", { name: "Clear sort" }).click();
    await eventually(a, async () => (await a.getByTestId("typed-table-bar-sort").count()) === 0);
    expect(await firstColumn(a)).toEqual({ stored: ["b", "c", "a"], shown: ["b", "c", "a"] });
  });
});
