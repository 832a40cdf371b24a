import { beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { editor, newPage, openOnPhone, signedInEditorSuite } from "../editor/editorSession.js";
import { pngFile } from "../media/mediaFixtures.js";
import { chooseFromRowMenu } from "../workspace/sidebarActions.js";

describe("page view through the real server", () => {
  const suite = signedInEditorSuite();
  let a: Page;
  beforeAll(() => {
    a = suite.page;
  });

  it("the header shows the last edit and toggles the favorite; an emoji chosen in the picker becomes the icon", async () => {
    await newPage(a);
    // A titled page is not reused by the next new page.
    await a.getByTestId("page-title-input").fill("Starred");
    const header = a.getByTestId("page-header");
    await header.getByTestId("page-edited").waitFor();
    expect(await header.getByTestId("page-edited").textContent()).toMatch(/^Edited /);
    const favorite = header.getByTestId("page-favorite");
    expect(await favorite.getAttribute("aria-label")).toBe("Add to Favorites");
    await favorite.click();
    await a.waitForFunction(
      () =>
        document.querySelector("[data-testid=page-favorite]")?.getAttribute("aria-label") ===
        "Remove from Favorites",
    );

    await a.getByTestId("add-icon").click();
    await a.getByTestId("emoji-picker").waitFor();
    const option = a.getByTestId("emoji-option").first();
    const emoji = (await option.textContent())?.trim() ?? "";
    await option.click();
    await a.getByTestId("page-icon").waitFor();
    expect(await a.getByTestId("page-icon").textContent()).toBe(emoji);
    expect(await a.getByTestId("add-icon").count()).toBe(0);
  });

  it("a cover and an image icon picked in the header upload, show at once and stay after a reload", async () => {
    const id = await newPage(a);
    await a.getByTestId("page-title-input").fill("Harbour");
    const naturalWidth = (testId: string) =>
      a
        .getByTestId(testId)
        .evaluate((img: HTMLImageElement) => img.naturalWidth)
        .catch(() => 0);
    const pick = async (open: () => Promise<void>, file: ReturnType<typeof pngFile>) => {
      const chooser = a.waitForEvent("filechooser");
      await open();
      await (await chooser).setFiles(file);
    };

    await pick(() => a.getByTestId("add-cover").click(), pngFile("harbour.png"));
    await expect.poll(() => naturalWidth("page-cover-image")).toBe(480);
    expect((await a.getByTestId("page-cover").boundingBox())?.height).toBe(140);
    expect(await a.getByTestId("add-cover").count()).toBe(0);
    const firstSrc = await a.getByTestId("page-cover-image").getAttribute("src");
    await a.getByTestId("page-cover").hover();
    await pick(() => a.getByTestId("cover-change").click(), pngFile("dusk.png", 60));
    await expect
      .poll(() => a.getByTestId("page-cover-image").getAttribute("src"))
      .not.toBe(firstSrc);

    await a.getByTestId("add-icon").click();
    await a.getByTestId("icon-tab-upload").click();
    await a.getByText(/^Square images work best\. Files up to \d.* MB\.$/).waitFor();
    await pick(() => a.getByTestId("icon-upload").click(), pngFile("flag.png", 120));
    await a.getByTestId("emoji-picker").waitFor({ state: "detached" });
    await expect.poll(() => naturalWidth("page-icon-image")).toBe(480);
    // The sidebar shows the new icon at once too, before the server has the image.
    const rowIcon = a.getByTestId(`sidebar-open-${id}`).locator("img");
    await expect
      .poll(() => rowIcon.evaluate((img: HTMLImageElement) => img.naturalWidth).catch(() => 0))
      .toBe(480);

    await a.reload();
    await expect.poll(() => naturalWidth("page-cover-image"), { timeout: 20_000 }).toBe(480);
    await expect.poll(() => naturalWidth("page-icon-image"), { timeout: 20_000 }).toBe(480);
  });

  it("a page in the Trash shows the banner and offers nothing to add; its title stays editable, its icon does not", async () => {
    const id = await newPage(a);
    await a.getByTestId("page-title-input").fill("Going away");
    await a.getByTestId("add-icon").click();
    await a.getByTestId("emoji-option").first().click();
    await a.getByTestId("page-icon").waitFor();
    // The row menu's trash leaves the open page on screen, now as a page in the Trash.
    await chooseFromRowMenu(a, id, "Move to Trash");
    await a.getByTestId("trash-banner").waitFor();
    expect(await a.getByTestId("add-icon").count()).toBe(0);
    expect(await a.getByTestId("add-cover").count()).toBe(0);
    expect(await a.getByTestId("page-favorite").count()).toBe(0);
    expect(await a.getByTestId("page-icon").isDisabled()).toBe(true);
    const title = a.getByTestId("page-title-input");
    expect(await title.getAttribute("readonly")).toBeNull();
    await title.fill("Renamed in the Trash");
    await a.reload();
    await a.goto(`${suite.server.url}/trash`);
    await a.getByTestId(`trash-item-${id}`).getByText("Renamed in the Trash").waitFor();
  });

  it("on a phone the keyboard toolbar turns a block into a heading, moves it, tips on lists and adds a picture", async () => {
    const id = await newPage(a);
    const phone = await openOnPhone(a, `${suite.server.url}/p/${id}`);
    await editor(phone).click();
    await phone.keyboard.type("first");
    await phone.keyboard.press("Enter");
    await phone.keyboard.type("second");
    await phone.keyboard.press("ArrowUp");
    await phone.getByTestId("kb-toolbar").waitFor();
    // The bar publishes the caret's block after the selection settles, a frame after the key.
    await expect.poll(() => phone.getByTestId("kb-move-up").isDisabled()).toBe(true);

    await phone.getByTestId("kb-turn-into").click();
    await phone.getByTestId("kb-turn-h1").click();
    await phone.getByTestId("kb-slash").waitFor();
    await phone.getByTestId("kb-move-down").click();
    await phone.waitForFunction(() => {
      const blocks = document.querySelector("[data-testid=page-editor]")?.children ?? [];
      return Array.from(blocks, (block) => block.tagName).join(",") === "P,H1";
    });

    await phone.getByTestId("kb-color").click();
    await phone.getByTestId("kb-bg-yellow").waitFor();
    await phone.getByTestId("kb-back").click();
    await phone.getByTestId("kb-slash").waitFor();

    // In a list the bar brings its one-time gesture tip; its Image button adds a picture.
    await phone.keyboard.press("End");
    await phone.keyboard.press("Enter");
    await phone.keyboard.type("- milk");
    await phone.getByTestId("list-gesture-tip").waitFor();
    await phone.getByTestId("list-gesture-tip-dismiss").click();
    await phone.getByTestId("list-gesture-tip").waitFor({ state: "detached" });
    const chooser = phone.waitForEvent("filechooser");
    await phone.getByTestId("kb-image").click();
    await (await chooser).setFiles(pngFile("basket.png"));
    await expect
      .poll(() => phone.getByTestId("media-image").getAttribute("data-state"))
      .toBe("ready");
    await phone.close();
  });

  it("on a phone the compact title appears once the title scrolls away and scrolls back up", async () => {
    const id = await newPage(a);
    await a.getByTestId("page-title-input").fill("Long read");
    await editor(a).click();
    for (let line = 0; line < 60; line += 1) await a.keyboard.press("Enter");
    await a.keyboard.type("bottom");
    const phone = await suite.browser.context.newPage();
    await phone.setViewportSize({ width: 390, height: 700 });
    await phone.goto(`${suite.server.url}/p/${id}`);
    await phone.getByTestId("page-editor-ready").waitFor();
    const compact = phone.getByTestId("compact-title");
    expect(await compact.getAttribute("data-shown")).toBe("false");
    await phone.getByTestId("page-scroll").evaluate((scroll) => scroll.scrollTo({ top: 600 }));
    await phone.waitForFunction(
      () =>
        document.querySelector("[data-testid=compact-title]")?.getAttribute("data-shown") ===
        "true",
    );
    expect(await phone.getByTestId("compact-title-text").textContent()).toBe("Long read");
    await compact.click();
    await phone.waitForFunction(
      () => document.querySelector("[data-testid=page-scroll]")?.scrollTop === 0,
    );
    await phone.close();
  });
});
