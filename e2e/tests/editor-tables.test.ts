import { beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { editor, newPage, signedInEditorSuite } from "../editor/editorSession.js";

const cellTexts = (page: Page) =>
  editor(page)
    .locator("table tr")
    .evaluateAll((rows) =>
      rows.map((row) =>
        Array.from((row as HTMLTableRowElement).cells).map((cell) => cell.innerText.trim()),
      ),
    );

async function insertTable(page: Page): Promise<void> {
  await newPage(page);
  await editor(page).click();
  await page.keyboard.type("/table");
  await page.getByTestId("slash-item-table").click();
  await expect.poll(() => editor(page).locator("table tr").count()).toBe(3);
}

describe("tables through the real server", () => {
  const suite = signedInEditorSuite();
  let page: Page;
  beforeAll(() => {
    page = suite.page;
  });

  it("Tab walks the cells and Tab in the last cell adds a row", async () => {
    await insertTable(page);
    for (const text of ["a", "b", "c", "d", "e", "f", "g", "h", "i", "j"]) {
      await page.keyboard.type(text);
      await page.keyboard.press("Tab");
    }
    await expect
      .poll(() => cellTexts(page))
      .toEqual([
        ["a", "b", "c"],
        ["d", "e", "f"],
        ["g", "h", "i"],
        ["j", "", ""],
      ]);
    await page.keyboard.press("Shift+Tab");
    await page.keyboard.type("!");
    await expect.poll(() => cellTexts(page).then((rows) => rows[3])).toEqual(["j!", "", ""]);
  });

  it("the row and column handles open their menus and each change undoes in one step", async () => {
    await insertTable(page);
    await page.keyboard.type("one");
    await editor(page).locator("table tr").nth(1).locator("td").nth(1).hover();
    await page.getByTestId("table-row-handle").click();
    const rowMenu = page.getByTestId("table-row-menu");
    await rowMenu.waitFor();
    await rowMenu.getByText("Insert below").click();
    await expect.poll(() => editor(page).locator("table tr").count()).toBe(4);
    await editor(page).locator("table tr").first().locator("th").nth(1).hover();
    await page.getByTestId("table-col-handle").click();
    await page.getByTestId("table-col-menu").getByText("Delete column").click();
    await expect.poll(() => cellTexts(page).then((rows) => rows[0]?.length)).toBe(2);
    await page.keyboard.press("ControlOrMeta+z");
    await expect.poll(() => cellTexts(page).then((rows) => rows[0]?.length)).toBe(3);
    await page.keyboard.press("ControlOrMeta+z");
    await expect.poll(() => editor(page).locator("table tr").count()).toBe(3);
    await expect.poll(() => cellTexts(page).then((rows) => rows[0]?.[0])).toBe("one");
  });

  it("the add bars append a row and a column", async () => {
    await insertTable(page);
    await editor(page).locator("table td").first().hover();
    await page.getByTestId("table-add-row").click();
    await expect.poll(() => editor(page).locator("table tr").count()).toBe(4);
    await page.keyboard.type("new row");
    await expect.poll(() => cellTexts(page).then((rows) => rows[3]?.[0])).toBe("new row");
    await editor(page).locator("table td").first().hover();
    await page.getByTestId("table-add-column").click();
    await expect.poll(() => cellTexts(page).then((rows) => rows[0]?.length)).toBe(4);
  });

  it("dragging a column edge far to the left stops at the minimum width", async () => {
    await insertTable(page);
    const cell = editor(page).locator("table tr").first().locator("th").first();
    const box = (await cell.boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.move(box.x + box.width - 2, box.y + box.height / 2);
    const grip = page.getByTestId("table-col-resizer");
    await grip.waitFor();
    const gripBox = (await grip.boundingBox())!;
    await page.mouse.move(gripBox.x + gripBox.width / 2, gripBox.y + 10);
    await page.mouse.down();
    await page.mouse.move(gripBox.x - 200, gripBox.y + 10, { steps: 5 });
    await page.mouse.up();
    await expect
      .poll(async () => Math.round((await cell.boundingBox())!.width))
      .toBeLessThanOrEqual(50);
    await expect
      .poll(async () => Math.round((await cell.boundingBox())!.width))
      .toBeGreaterThanOrEqual(47);
  });
});
