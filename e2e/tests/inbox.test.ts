import { beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import {
  emulateKeyboard,
  newPage,
  openOnPhone,
  twoDeviceEditorSuite,
} from "../editor/editorSession.js";
import {
  allowClipboard,
  cardText,
  copyText,
  pasteOnScreen,
  pasteToInbox,
  pasteToInboxTwiceAtOnce,
  toastShown,
} from "../inbox/inboxPages.js";
import { pngFile } from "../media/mediaFixtures.js";

const progress = (page: Page) => page.getByTestId("inbox-progress").innerText();

/** Captures text pasted on the inbox screen and waits for its card. */
async function capture(page: Page, text: string): Promise<void> {
  await leaveEditor(page);
  await pasteOnScreen(page, { text });
  await expect.poll(() => cardText(page).catch(() => "")).toContain(text.split("\n")[0]);
}

/** Moves the focus out of the card's editor, so that the screen's keys act. */
async function leaveEditor(page: Page): Promise<void> {
  await page.getByTestId("inbox-title").click();
}

describe("the inbox through the real server", () => {
  const suite = twoDeviceEditorSuite();
  let a: Page;
  let b: Page;
  let inboxDoc = "";
  beforeAll(async () => {
    ({ a, b } = suite);
    await allowClipboard(a, suite.server.url);
  });

  it("pastes text with the key, shows it as a card, and the other browser sees it live", async () => {
    await b.goto(`${suite.server.url}/inbox`);
    await b.getByTestId("inbox-empty").waitFor();
    await copyText(a, "Call the plumber\nabout the kitchen tap");
    await pasteToInbox(a);
    await toastShown(a, "Saved to Inbox");
    await a.waitForURL((url) => url.pathname === "/inbox" && url.searchParams.has("item"));
    inboxDoc = new URL(a.url()).searchParams.get("doc") ?? "";
    await expect.poll(() => cardText(a)).toBe("Call the plumber\nabout the kitchen tap");
    await expect.poll(() => a.getByTestId("inbox-card-source").innerText()).toBe("Pasted");
    await expect
      .poll(() => cardText(b).catch(() => ""), { timeout: 20_000 })
      .toContain("Call the plumber");
  });

  it("refuses an empty clipboard and captures two quick presses once", async () => {
    await copyText(a, "   ");
    await pasteToInbox(a);
    await toastShown(a, "Clipboard is empty.");
    await copyText(a, "https://example.com/articles/one");
    const before = await progress(a);
    await pasteToInboxTwiceAtOnce(a);
    await toastShown(a, "Saved to Inbox");
    await expect
      .poll(() => a.locator('[data-testid="page-editor"] [data-inbox-head]').count())
      .toBe(1);
    expect(before).toBe("1 of 1");
    await expect.poll(() => progress(a)).toBe("1 of 2");
  });

  it("captures a pasted picture through the media queue", async () => {
    const picture = pngFile("photo.png");
    await pasteOnScreen(a, { png: { name: picture.name, bytes: [...picture.buffer] } });
    await toastShown(a, "Saved to Inbox");
    await a.getByTestId("inbox-card").getByTestId("media-image").waitFor();
  });

  it("archives with E and brings the card back with Undo; E typed in the card stays text", async () => {
    await a.goto(`${suite.server.url}/inbox`);
    await expect.poll(() => cardText(a)).toContain("Call the plumber");
    await a.getByTestId("inbox-card").getByText("about the kitchen tap").click();
    await a.keyboard.press("End");
    await a.keyboard.type(" e");
    await expect.poll(() => cardText(a)).toContain("kitchen tap e");
    await leaveEditor(a);
    await a.keyboard.press("e");
    await toastShown(a, "Archived");
    await expect.poll(() => cardText(a)).not.toContain("Call the plumber");
    await a.getByTestId("toast-action").click();
    await expect.poll(() => cardText(a)).toContain("Call the plumber");
  });

  it("snoozes until tomorrow morning", async () => {
    await leaveEditor(a);
    await a.keyboard.press("s");
    await a.getByTestId("inbox-snooze-menu").getByText("Tomorrow", { exact: true }).click();
    await toastShown(a, "Snoozed until Tomorrow, 09:00");
    await expect.poll(() => cardText(a)).not.toContain("Call the plumber");
  });

  it("adds a card to a page, and Undo takes it back", async () => {
    const pageId = await newPage(a);
    await a.getByTestId("page-title-input").fill("Plans");
    await a.goto(`${suite.server.url}/inbox`);
    // The card is known by its item: its text can change meanwhile, as a link preview settles.
    const shownItem = () => a.getByTestId("inbox-card").getAttribute("data-item");
    const item = await shownItem();
    const text = await cardText(a);
    await leaveEditor(a);
    await a.keyboard.press("a");
    await a.keyboard.type("Plans");
    await a.keyboard.press("Enter");
    await toastShown(a, "Added to \u201CPlans\u201D");
    await expect.poll(() => shownItem().catch(() => null)).not.toBe(item);
    await a.getByTestId("toast-action").click();
    await expect.poll(() => shownItem()).toBe(item);
    await a.goto(`${suite.server.url}/p/${pageId}`);
    await a.getByTestId("page-editor-ready").waitFor();
    expect(await a.getByTestId("page-editor").innerText()).not.toContain(text.split("\n")[0]);
  });

  it("counts progress, waits for a pinned card, and takes a swipe", async () => {
    await a.goto(`${suite.server.url}/inbox`);
    await a.getByTestId("inbox-card").waitFor();
    for (const word of ["one", "two", "three"]) await capture(a, `Card ${word}`);
    await a.goto(`${suite.server.url}/inbox`);
    const total = Number((await progress(a)).split(" of ")[1]);
    for (let i = 0; i < 3; i++) {
      await leaveEditor(a);
      await a.keyboard.press("e");
      await expect.poll(() => progress(a)).toBe(`${i + 2} of ${total}`);
    }
    await a.goto(`${suite.server.url}/inbox?doc=${inboxDoc}&item=not-there`);
    await a.getByTestId("inbox-waiting").waitFor();
    await a.getByTestId("inbox-card").waitFor({ timeout: 10_000 });

    const before = await cardText(a);
    const header = await a.getByTestId("inbox-card-header").boundingBox();
    if (!header) throw new Error("no card header");
    const y = header.y + header.height / 2;
    await a.mouse.move(header.x + header.width / 2, y);
    await a.mouse.down();
    for (let step = 1; step <= 10; step++)
      await a.mouse.move(header.x + header.width / 2 - step * 16, y);
    await a.mouse.up();
    await toastShown(a, "Archived");
    await expect.poll(() => cardText(a).catch(() => "")).not.toBe(before);
  });

  it("opens a new inbox note with the caret in it", async () => {
    await a.goto(`${suite.server.url}/new?to=inbox`);
    await a.waitForURL((url) => url.pathname === "/inbox" && url.searchParams.get("focus") === "1");
    await expect
      .poll(() =>
        a.evaluate(() => document.activeElement?.closest('[data-testid="inbox-card"]') !== null),
      )
      .toBe(true);
    await a.keyboard.type("Quick thought");
    await expect.poll(() => cardText(a)).toBe("Quick thought");
    await expect.poll(() => a.getByTestId("inbox-card-source").innerText()).toBe("Note");

    // The card's edges hold: Backspace at its start joins nothing, select all takes only the item.
    const others = await a.locator('[data-testid="page-editor"] > [data-inbox-hidden]').count();
    await a.keyboard.press("Home");
    await a.keyboard.press("Backspace");
    await a.keyboard.press("Backspace");
    expect(await cardText(a)).toBe("Quick thought");
    await a.keyboard.press("Control+KeyA");
    await a.keyboard.press("Control+KeyA");
    await a.keyboard.type("Replaced");
    await expect.poll(() => cardText(a)).toBe("Replaced");
    expect(await a.locator('[data-testid="page-editor"] > [data-inbox-hidden]').count()).toBe(
      others,
    );
  });

  it("finds a card from the palette and opens the inbox on it", async () => {
    await a.goto(`${suite.server.url}/inbox`);
    await capture(a, "Repaint the zebra crossing");
    await leaveEditor(a);
    await a.keyboard.press("Control+KeyK");
    const row = a.getByTestId("quick-switcher").getByTestId(`switcher-page-${inboxDoc}`);
    await expect
      .poll(
        async () => {
          await a.getByTestId("quick-switcher-input").fill("");
          await a.getByTestId("quick-switcher-input").fill("zebra");
          return row.isVisible();
        },
        { timeout: 20_000 },
      )
      .toBe(true);
    await a.keyboard.press("Enter");
    await a.waitForURL((url) => url.pathname === "/inbox" && url.searchParams.get("q") === "zebra");
    await expect.poll(() => cardText(a)).toContain("Repaint the zebra crossing");
  });

  it("on a phone the card docks its buttons above the keyboard and closes it to snooze", async () => {
    await a.goto(`${suite.server.url}/inbox`);
    await capture(a, "Packing list for the trip");
    const phone = await openOnPhone(a, `${suite.server.url}/inbox`);
    const card = phone.getByTestId("inbox-card");
    await card.getByTestId("page-editor").click();
    await phone.getByTestId("kb-toolbar").waitFor();
    // One item is on the card: the bar cannot move blocks past its edges.
    await phone.getByTestId("kb-bold").waitFor();
    expect(await phone.getByTestId("kb-move-up").count()).toBe(0);
    for (let line = 0; line < 30; line++) await phone.keyboard.press("Enter");

    await emulateKeyboard(phone, 360);
    await expect.poll(() => card.getAttribute("data-docked")).toBe("true");
    expect(await phone.getByTestId("inbox-capture-tip").count()).toBe(0);
    const box = async (id: string) => {
      const found = await phone.getByTestId(id).boundingBox();
      if (!found) throw new Error(`${id} is not shown`);
      return found;
    };
    // The long item scrolls inside the card, so the buttons sit just above the toolbar, which
    // sits on the keyboard.
    await expect
      .poll(async () => {
        const [actions, toolbar] = [await box("inbox-actions"), await box("kb-toolbar")];
        return Math.round(toolbar.y - (actions.y + actions.height));
      })
      .toBe(8);
    const toolbar = await box("kb-toolbar");
    expect(Math.round(toolbar.y + toolbar.height)).toBe(800 - 360);

    await phone.getByTestId("inbox-snooze").click();
    await phone.getByTestId("inbox-snooze-menu").waitFor();
    expect(await phone.getByTestId("kb-toolbar").count()).toBe(0);
    expect(await card.getAttribute("data-docked")).toBe("false");
    await phone.keyboard.press("Escape");
    await emulateKeyboard(phone, 0);
    await phone.close();
  });
});
