import { beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import {
  blocksOf,
  editor,
  newPage,
  openOnPhone,
  signedInEditorSuite,
} from "../editor/editorSession.js";
import { Finger } from "../editor/touch.js";

async function centre(page: Page, testId: string) {
  const found = await page.getByTestId(testId).boundingBox();
  if (!found) throw new Error(`no ${testId}`);
  return { x: found.x + found.width / 2, y: found.y + found.height / 2 };
}

/**
 * The centre of the grip once it stands beside the line with this text: the grip follows the
 * caret a render later, which a busy phone can leave beside the line the caret came from.
 */
async function gripBeside(page: Page, text: string) {
  const line = editor(page).getByText(text, { exact: true });
  const level = async () => {
    const [grip, box] = await Promise.all([
      page.getByTestId("block-grip").boundingBox(),
      line.boundingBox(),
    ]);
    if (!grip || !box) return false;
    const middle = grip.y + grip.height / 2;
    return middle >= box.y && middle <= box.y + box.height;
  };
  await expect.poll(level).toBe(true);
  return centre(page, "block-grip");
}

/** Opens a new page with the lines typed on a phone, the caret in the given line. */
async function phoneWith(page: Page, url: string, lines: readonly string[]): Promise<Page> {
  const id = await newPage(page);
  const phone = await openOnPhone(page, `${url}/p/${id}`);
  await editor(phone).click();
  for (const [index, line] of lines.entries()) {
    if (index > 0) await phone.keyboard.press("Enter");
    await phone.keyboard.type(line);
  }
  return phone;
}

const nestedCount = (phone: Page) => editor(phone).locator("ul ul li").count();

describe("touch gestures in the editor", () => {
  const suite = signedInEditorSuite();
  let page: Page;
  beforeAll(() => {
    page = suite.page;
  });

  it("a tap on the grip opens Block actions; a quick swipe on it does not", async () => {
    const phone = await phoneWith(page, suite.server.url, ["one", "two"]);
    const finger = await Finger.on(phone);
    const grip = await gripBeside(phone, "two");
    await finger.down(grip.x, grip.y);
    await finger.move(grip, { x: grip.x, y: grip.y + 20 }, 2);
    await finger.up();
    expect(await phone.getByTestId("block-menu").count()).toBe(0);
    expect(await phone.getByTestId("drag-ghost").count()).toBe(0);
    await finger.tap(grip.x, grip.y);
    const menu = phone.getByTestId("block-menu");
    await menu.waitFor();
    // On a phone a submenu drills in: its rows replace the panel's under a heading.
    const turnInto = await centre(phone, "block-menu-turn-into");
    await finger.tap(turnInto.x, turnInto.y);
    await menu.locator("#turn-into-heading").waitFor();
    expect(await menu.locator("#turn-into-heading").textContent()).toBe("Turn into");
    expect(await phone.getByTestId("block-menu-flyout-turn-into").count()).toBe(0);
    await phone.getByTestId("block-menu-turn-h1").waitFor();
    await phone.close();
  });

  it("a held grip lifts the block and drops it where the finger lets go", async () => {
    const phone = await phoneWith(page, suite.server.url, ["one", "two", "three"]);
    await editor(phone).locator("p").first().click();
    const finger = await Finger.on(phone);
    const grip = await gripBeside(phone, "one");
    await finger.down(grip.x, grip.y);
    await phone.locator(".pgw-drag-ghost.pgw-lifted").waitFor();
    const last = await editor(phone).locator("p").nth(2).boundingBox();
    if (!last) throw new Error("no block");
    await finger.move(grip, { x: grip.x, y: last.y + last.height - 2 });
    await phone.getByTestId("drop-indicator").waitFor();
    await finger.up();
    await expect.poll(() => blocksOf(phone)).toEqual(["p:two", "p:three", "p:one"]);
    await phone.close();
  });

  it("30 px to the right nests a list item under the one above; 30 px to the left moves it out", async () => {
    const phone = await phoneWith(page, suite.server.url, ["- a", "b"]);
    const finger = await Finger.on(phone);
    for (const [dx, nested] of [
      [30, 1],
      [-30, 0],
    ] as const) {
      const grip = await gripBeside(phone, "b");
      await finger.down(grip.x, grip.y);
      await phone.locator(".pgw-drag-ghost.pgw-lifted").waitFor();
      await finger.move(grip, { x: grip.x + dx, y: grip.y + 3 });
      await phone.getByTestId("drop-indicator").waitFor();
      await finger.up();
      await expect.poll(() => nestedCount(phone)).toBe(nested);
      await editor(phone).getByText("b").click();
    }
    await phone.close();
  });

  it("a quick swipe to the right indents all three selected list items", async () => {
    const phone = await phoneWith(page, suite.server.url, ["- a", "b", "c", "d"]);
    await editor(phone).getByText("b").click();
    await phone.keyboard.press("Escape");
    await phone.keyboard.press("Shift+ArrowDown");
    await phone.keyboard.press("Shift+ArrowDown");
    await expect.poll(() => editor(phone).locator(".pgw-block-selected").count()).toBe(3);
    const c = await editor(phone).getByText("c").boundingBox();
    if (!c) throw new Error("no c");
    const finger = await Finger.on(phone);
    const from = { x: c.x + 10, y: c.y + c.height / 2 };
    await finger.down(from.x, from.y);
    await finger.move(from, { x: from.x + 70, y: from.y + 2 }, 5);
    await finger.up();
    await expect.poll(() => nestedCount(phone)).toBe(3);
    await phone.close();
  });
});
