import fs from "node:fs";
import { beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import {
  editor,
  newPage,
  openOnPhone,
  signedInEditorSuite,
  blocksOf,
  whereFocusIs,
} from "../editor/editorSession.js";

const menu = (page: Page) => page.getByTestId("page-menu");
const title = (page: Page) => page.getByTestId("page-title-input");
const row = (page: Page, name: string) => page.getByRole("menuitem", { name, exact: true });
const toggleRow = (page: Page, name: string) =>
  page.getByRole("menuitemcheckbox", { name, exact: true });
const highlighted = (page: Page) =>
  page.evaluate(
    () => document.querySelector<HTMLElement>('[data-highlighted="true"]')?.dataset.row ?? null,
  );
const toastSaying = (page: Page, text: string) =>
  page.getByTestId("toast-message").filter({ hasText: text }).waitFor();

async function titledPage(page: Page, text: string): Promise<string> {
  const id = await newPage(page);
  await title(page).fill(text);
  await page.getByTestId(`sidebar-open-${id}`).getByText(text).waitFor();
  return id;
}

async function openMenuFromKeyboard(page: Page): Promise<void> {
  await page.getByTestId("page-actions").focus();
  await page.keyboard.press("Enter");
  await menu(page).waitFor();
  await expect
    .poll(() => page.evaluate(() => document.activeElement?.getAttribute("type")))
    .toBe("search");
}

const sidebarRows = (page: Page, text: string) =>
  page.getByTestId("sidebar").getByText(text, { exact: true }).count();

describe("page menu and page actions", () => {
  const suite = signedInEditorSuite();
  let a: Page;
  beforeAll(async () => {
    a = suite.page;
    await suite.browser.context.grantPermissions(["clipboard-read", "clipboard-write"], {
      origin: suite.server.url,
    });
  });

  it("walks by keyboard: search, flyouts, toggles that keep it open, and Escape in order", async () => {
    await titledPage(a, "Walk");
    await openMenuFromKeyboard(a);
    await expect(menu(a).getByTestId("page-menu-footer").textContent()).resolves.toMatch(
      /Word count: \d+Created: Today at .+Last edited: /,
    );

    await a.keyboard.type("export pdf");
    await expect(
      menu(a)
        .getByRole("menuitem")
        .evaluateAll((rows) => rows.map((row) => row.getAttribute("aria-label"))),
    ).resolves.toEqual(["Export as PDF"]);
    await a.keyboard.press("Escape");
    await expect(menu(a).getByRole("searchbox").inputValue()).resolves.toBe("");
    await menu(a).getByTestId("page-menu-footer").waitFor();

    // Up from the first row wraps to the last, "More"; Right opens its flyout.
    await a.keyboard.press("ArrowUp");
    await expect(highlighted(a)).resolves.toBe("more");
    await a.keyboard.press("ArrowRight");
    await a.getByTestId("page-menu-more").waitFor();
    await a.keyboard.press("ArrowLeft");
    await a.getByTestId("page-menu-more").waitFor({ state: "detached" });

    // Appearance: Full width toggles, the menu stays and its switch follows.
    await a.keyboard.press("ArrowUp");
    for (let i = 0; i < 20 && (await highlighted(a)) !== "appearance"; i++)
      await a.keyboard.press("ArrowUp");
    await a.keyboard.press("Enter");
    await a.getByTestId("page-menu-appearance").waitFor();
    const fullWidth = toggleRow(a, "Full width");
    await expect(fullWidth.getAttribute("aria-checked")).resolves.toBe("false");
    await fullWidth.hover();
    await fullWidth.click();
    await expect.poll(() => fullWidth.getAttribute("aria-checked")).toBe("true");
    await expect(menu(a).isVisible()).resolves.toBe(true);

    await a.keyboard.press("Escape");
    await a.getByTestId("page-menu-appearance").waitFor({ state: "detached" });
    await expect(menu(a).isVisible()).resolves.toBe(true);
    await a.keyboard.press("Escape");
    await menu(a).waitFor({ state: "detached" });
    await expect(
      a.getByTestId("page-actions").evaluate((el) => el === document.activeElement),
    ).resolves.toBe(true);
  });

  it("locks without closing, and Duplicate closes it and opens the copy", async () => {
    const original = await titledPage(a, "Original");
    await a.getByTestId("page-actions").click();
    await toggleRow(a, "Lock page").click();
    await toastSaying(a, "Page locked");
    await expect.poll(() => toggleRow(a, "Lock page").getAttribute("aria-checked")).toBe("true");
    await toggleRow(a, "Lock page").click();
    await toastSaying(a, "Page unlocked");

    await row(a, "Duplicate").click();
    await menu(a).waitFor({ state: "detached" });
    await toastSaying(a, 'Duplicated "Original"');
    await a.waitForURL((url) => !url.pathname.endsWith(original));
    await expect(title(a).inputValue()).resolves.toBe("Original (copy)");
    await expect(sidebarRows(a, "Original (copy)")).resolves.toBe(1);
  });

  it("Ctrl+D duplicates the block in the editor and the page outside it; Ctrl+L copies the link", async () => {
    const id = await titledPage(a, "Keys");
    await editor(a).click();
    await a.keyboard.type("one block");
    await a.keyboard.press("Control+d");
    await expect.poll(() => blocksOf(a)).toEqual(["p:one block", "p:one block"]);
    await expect(sidebarRows(a, "Keys (copy)")).resolves.toBe(0);

    await a.getByTestId("page-actions").focus();
    await a.keyboard.press("Control+l");
    await toastSaying(a, "Link copied");
    await expect(a.evaluate(() => navigator.clipboard.readText())).resolves.toBe(
      `${suite.server.url}/p/${id}`,
    );

    await a.keyboard.press("Control+d");
    // A failure says whether the keys went to the editor instead (a third block) and where the
    // focus is.
    await expect
      .poll(async () =>
        (await sidebarRows(a, "Keys (copy)")) === 1
          ? "one copy"
          : `no copy; blocks ${JSON.stringify(await blocksOf(a))}; focus ${await whereFocusIs(a)}`,
      )
      .toBe("one copy");
    await expect.poll(() => title(a).inputValue()).toBe("Keys (copy)");
    await title(a).blur();

    await a.keyboard.press("Control+Shift+P");
    const picker = a.getByTestId("page-picker");
    await picker.waitFor();
    await expect(
      picker.getByTestId("quick-switcher-input").getAttribute("placeholder"),
    ).resolves.toBe("Move \u201CKeys (copy)\u201D to\u2026");
    await a.keyboard.press("Escape");
    await picker.waitFor({ state: "detached" });
  });

  it("lists the page's commands in the palette, and the menu opens find and version history", async () => {
    await titledPage(a, "Palette");
    await a.keyboard.press("Control+k");
    await a.getByTestId("quick-switcher-input").fill(">version");
    await a.getByTestId("quick-switcher").getByText("Version history").click();
    await a.getByTestId("version-history").waitFor();
    await a.keyboard.press("Escape");
    await a.getByTestId("version-history").waitFor({ state: "detached" });

    await a.getByTestId("page-actions").click();
    await row(a, "Find in page").click();
    await a.getByTestId("find-bar").waitFor();
  });

  it("trashing a sub-page shows its parent in the same tab, with Undo", async () => {
    const parent = await titledPage(a, "Parent");
    const childId = await newPage(a);
    await title(a).fill("Child");
    await a.getByTestId(`sidebar-open-${childId}`).getByText("Child").waitFor();
    // Nest the child under the parent through "Move to".
    await a.keyboard.press("Control+Shift+P");
    await a.getByTestId("quick-switcher-input").fill("Parent");
    await a.getByTestId("page-picker").getByText("Parent", { exact: true }).click();
    await toastSaying(a, "Moved to \u201CParent\u201D");

    await a.getByTestId("page-actions").click();
    await row(a, "Move to Trash").click();
    await toastSaying(a, "Moved \u201CChild\u201D to Trash");
    await a.waitForURL((url) => url.pathname === `/p/${parent}`);
    await expect(title(a).inputValue()).resolves.toBe("Parent");
    await a
      .getByTestId("toast")
      .filter({ hasText: "to Trash" })
      .getByTestId("toast-action")
      .click();
    await a.getByTestId(`sidebar-open-${childId}`).waitFor();
  });

  it("downloads Markdown and HTML with an escaped title", async () => {
    await titledPage(a, "<b>../x</b>");
    await editor(a).click();
    await a.keyboard.type("Body text");
    const download = async (name: string) => {
      await a.getByTestId("page-actions").click();
      await a.getByRole("searchbox").fill(name);
      const started = a.waitForEvent("download");
      await a.keyboard.press("Enter");
      const file = await started;
      return {
        name: file.suggestedFilename(),
        text: fs.readFileSync((await file.path())!, "utf8"),
      };
    };
    const md = await download("export markdown");
    expect(md.name.endsWith(".md")).toBe(true);
    expect(md.name).not.toContain("/");
    expect(md.text).toBe("# \\<b>../x\\</b>\n\nBody text");
    const html = await download("export html");
    expect(html.name.endsWith(".html")).toBe(true);
    expect(html.text).toContain("&lt;b&gt;../x&lt;/b&gt;");
    expect(html.text).not.toContain("<b>../x</b>");
    // The page stays open through both exports and goes on taking what is typed.
    await editor(a).click();
    await a.keyboard.type("More");
    await expect
      .poll(async () => (await download("export markdown")).text)
      .toMatch(/^# \\<b>\.\.\/x\\<\/b>\n\nBody text(\n\n)?More$/);
  });

  it("drills in on a phone: Left stays in the root, Escape steps back, then closes", async () => {
    const id = await titledPage(a, "Phone");
    const phone = await openOnPhone(a, `${suite.server.url}/p/${id}`);
    try {
      await phone.getByTestId("page-actions").click();
      await menu(phone).waitFor();
      await phone.keyboard.press("ArrowLeft");
      await row(phone, "More").waitFor();
      await row(phone, "More").click();
      await row(phone, "Export").click();
      await phone.getByRole("menuitem", { name: "Back from Export" }).waitFor();
      await row(phone, "Markdown").waitFor();
      await phone.keyboard.press("ArrowLeft");
      await phone.getByRole("menuitem", { name: "Back from More" }).waitFor();
      await phone.keyboard.press("Escape");
      await phone.getByRole("searchbox").waitFor();
      await phone.keyboard.press("Escape");
      await menu(phone).waitFor({ state: "detached" });
    } finally {
      await phone.close();
    }
  });
});
