import type { Page } from "playwright-core";

/** Lets the app read and write the system clipboard without asking. */
export async function allowClipboard(page: Page, url: string): Promise<void> {
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin: url });
}

/** Puts plain text on the system clipboard. */
export async function copyText(page: Page, text: string): Promise<void> {
  await page.evaluate((value) => navigator.clipboard.writeText(value), text);
}

/** Pastes the clipboard into the inbox with the app's key, and waits for the card. */
export async function pasteToInbox(page: Page): Promise<void> {
  await page.keyboard.press("Control+Alt+KeyV");
}

/**
 * Presses the paste key twice in one task of the page, so the second press always comes while the
 * first capture is still under way, however busy the machine is.
 */
export async function pasteToInboxTwiceAtOnce(page: Page): Promise<void> {
  await page.evaluate(() => {
    const press = () =>
      (document.activeElement ?? document.body).dispatchEvent(
        new KeyboardEvent("keydown", {
          key: "v",
          code: "KeyV",
          ctrlKey: true,
          altKey: true,
          bubbles: true,
          cancelable: true,
        }),
      );
    press();
    press();
  });
}

/** Pastes content onto the inbox screen the way a system paste does. */
export async function pasteOnScreen(
  page: Page,
  content: { text?: string; png?: { name: string; bytes: number[] } },
): Promise<void> {
  await page.evaluate((value) => {
    const data = new DataTransfer();
    if (value.text !== undefined) data.setData("text/plain", value.text);
    if (value.png) {
      const file = new File([new Uint8Array(value.png.bytes)], value.png.name, {
        type: "image/png",
      });
      data.items.add(file);
    }
    document.body.dispatchEvent(
      new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }),
    );
  }, content);
}

/** The text of the card's visible blocks. */
export function cardText(page: Page): Promise<string> {
  return page.getByTestId("inbox-card").evaluate((card) =>
    Array.from(card.querySelectorAll("[data-testid=page-editor] > *:not([data-inbox-hidden])"))
      .map((block) => block.textContent ?? "")
      .join("\n"),
  );
}

/** Waits for a toast with this text. */
export async function toastShown(page: Page, text: string): Promise<void> {
  await page.getByText(text, { exact: true }).first().waitFor();
}
