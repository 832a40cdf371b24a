import { readFile } from "node:fs/promises";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { editor, newPage, signedInEditorSuite, signUpVerified } from "../editor/editorSession.js";
import { pngFile } from "../media/mediaFixtures.js";
import { launchBrowser, type TestBrowser } from "../support/browser.js";

const modal = (page: Page) => page.getByTestId("settings-modal");
const pageId = (page: Page) => new URL(page.url()).pathname.split("/")[2] ?? "";

async function openSection(page: Page, section: "export" | "import"): Promise<void> {
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  await page.keyboard.press("Control+Comma");
  await modal(page).locator(`[data-section-entry="${section}"]`).click();
}

/** Opens the page a link in the current page's editor points at, and gives its id. */
async function follow(page: Page, serverUrl: string, text: string): Promise<string> {
  const link = editor(page).locator("a[href^='/p/']", { hasText: text });
  await link.first().waitFor();
  const href = (await link.first().getAttribute("href")) ?? "";
  await page.goto(`${serverUrl}${href}`);
  await page.getByTestId("page-editor-ready").waitFor();
  return pageId(page);
}

describe("a workspace exported from one account and imported into another", () => {
  const suite = signedInEditorSuite({ PAGEWELL_BETA_TESTERS: "all" });
  let second: TestBrowser | undefined;
  let a: Page;
  let archive: Buffer;
  let voyageA = "";
  let dayA = "";
  beforeAll(async () => {
    a = suite.page;
    voyageA = await newPage(a);
    await a.getByTestId("page-title-input").fill("Voyage");
    await editor(a).click();
    await a.keyboard.type("Left the harbour at noon");
    await a.keyboard.press("Enter");
    const chooser = a.waitForEvent("filechooser");
    await a.keyboard.type("/image");
    await a.getByTestId("slash-item-image").click();
    await (await chooser).setFiles(pngFile("deck.png"));
    await a.locator('[data-testid="media-image"][data-state="ready"]').waitFor({ timeout: 20_000 });
    await editor(a).press("Control+End");
    await a.keyboard.press("Enter");
    // A sub-page, linked in place from its parent.
    await a.keyboard.type("/page");
    await a.getByTestId("slash-item-subpage").click();
    await a.waitForURL((url) => url.pathname.startsWith("/p/") && pageId(a) !== voyageA);
    await a.getByTestId("page-editor-ready").waitFor();
    dayA = pageId(a);
    await a.getByTestId("page-title-input").fill("Day one");
    await editor(a).click();
    await a.keyboard.type("Calm sea all day");
    await a.getByTestId(`sidebar-open-${dayA}`).getByText("Day one").waitFor();
  });
  afterAll(async () => {
    await second?.close();
  });

  it("brings back the tree, titles, the link to the new page and the image", async () => {
    await openSection(a, "export");
    await modal(a).getByTestId("export-group").waitFor();
    await modal(a).getByRole("radiogroup", { name: "File format" }).getByText("Markdown").click();
    const download = a.waitForEvent("download");
    await modal(a)
      .getByTestId("export-group")
      .getByRole("button", { name: "Export", exact: true })
      .click();
    const path = await (await download).path();
    archive = await readFile(path);

    second = await launchBrowser();
    const b = await second.context.newPage();
    await signUpVerified(b, suite.server.url, suite.server.dataDir, "Second Tester");
    await openSection(b, "import");
    await modal(b).getByRole("button", { name: "Choose files to import" }).waitFor();
    await modal(b)
      .getByTestId("import-file-input")
      .setInputFiles([
        { name: "Pagewell Export.zip", mimeType: "application/zip", buffer: archive },
      ]);
    const result = modal(b).getByTestId("import-result");
    await result.getByText(/^Imported \d+ pages?\.$/).waitFor({ timeout: 30_000 });
    await result.getByText("1 image or file added.").waitFor({ timeout: 30_000 });
    await result.getByRole("button", { name: "Open" }).click();
    await modal(b).waitFor({ state: "detached" });
    await b.getByTestId("page-editor-ready").waitFor();
    const root = pageId(b);

    const voyage = await follow(b, suite.server.url, "Voyage");
    expect([root, voyageA]).not.toContain(voyage);
    await expect.poll(() => b.getByTestId("page-title-input").inputValue()).toBe("Voyage");
    await expect.poll(() => editor(b).textContent()).toContain("Left the harbour at noon");
    await expect
      .poll(() => b.getByTestId("media-image").first().getAttribute("data-state"), {
        timeout: 30_000,
      })
      .toBe("ready");
    const picture = await b
      .getByTestId("media-image")
      .first()
      .locator("img")
      .evaluate((img: HTMLImageElement) => img.complete && img.naturalWidth > 0);
    expect(picture).toBe(true);

    // The link in Voyage points at B's own copy of the sub-page, which sits under Voyage.
    const day = await follow(b, suite.server.url, "Day one");
    expect([root, voyage, dayA]).not.toContain(day);
    await expect.poll(() => b.getByTestId("page-title-input").inputValue()).toBe("Day one");
    await expect.poll(() => editor(b).textContent()).toContain("Calm sea all day");
    const depth = async (id: string) =>
      Number(await b.getByTestId(`sidebar-page-${id}`).getAttribute("data-depth"));
    await b.getByTestId(`sidebar-page-${day}`).waitFor();
    await b.getByTestId(`sidebar-page-${voyage}`).waitFor();
    expect(await depth(day)).toBe((await depth(voyage)) + 1);
    expect(await depth(voyage)).toBe((await depth(root)) + 1);
  });
});
