import { execFile } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Download, Page, Route } from "playwright-core";
import { editor, newPage, signedInEditorSuite } from "../editor/editorSession.js";
import { pngFile } from "../media/mediaFixtures.js";

const run = promisify(execFile);
const modal = (page: Page) => page.getByTestId("settings-modal");
const shots = process.env.PAGEWELL_SETTINGS_SHOTS;
const exportButton = (page: Page) =>
  modal(page).getByTestId("export-group").getByRole("button", { name: "Export", exact: true });

/** The archive's entries, and the text of each Markdown file, as Python's zipfile reads them. */
async function readArchive(path: string): Promise<{ names: string[]; texts: string[] }> {
  const script = [
    "import json, sys, zipfile",
    "with zipfile.ZipFile(sys.argv[1]) as archive:",
    "    assert archive.testzip() is None",
    "    names = archive.namelist()",
    "    texts = [archive.read(n).decode('utf-8') for n in names if n.endswith('.md')]",
    "print(json.dumps({'names': names, 'texts': texts}))",
  ].join("\n");
  const { stdout } = await run("python3", ["-c", script, path]);
  return JSON.parse(stdout) as { names: string[]; texts: string[] };
}

async function openExport(page: Page): Promise<void> {
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  await page.keyboard.press("Control+Comma");
  await modal(page).locator('[data-section-entry="export"]').click();
  await modal(page).getByTestId("export-group").waitFor();
}

describe("exporting the workspace from the settings window", () => {
  const suite = signedInEditorSuite({ PAGEWELL_BETA_TESTERS: "all" });
  let a: Page;
  let folder: string;
  beforeAll(async () => {
    a = suite.page;
    folder = await mkdtemp(join(tmpdir(), "pagewell-export-"));
    await newPage(a);
    await a.getByTestId("page-title-input").fill("Harbour log");
    await editor(a).click();
    await a.keyboard.type("Boats came in at dawn");
    await a.keyboard.press("Enter");
    const chooser = a.waitForEvent("filechooser");
    await a.keyboard.type("/image");
    await a.getByTestId("slash-item-image").click();
    await (await chooser).setFiles(pngFile("pier.png"));
    await a.locator('[data-testid="media-image"][data-state="ready"]').waitFor({ timeout: 20_000 });
  });
  afterAll(async () => {
    if (folder) await rm(folder, { recursive: true, force: true });
  });

  it("stops an export on Cancel and saves nothing", async () => {
    const downloads: Download[] = [];
    a.on("download", (download) => downloads.push(download));
    // Media downloads wait until the cancel is pressed, so the export is surely running then.
    const held: Route[] = [];
    const mediaBytes = (url: URL) =>
      url.pathname.includes("/media/") && !url.pathname.endsWith("/config");
    await a.context().route(mediaBytes, (route) => void held.push(route));
    try {
      await openExport(a);
      await exportButton(a).click();
      await modal(a).getByTestId("export-progress").waitFor();
      await expect.poll(() => held.length).toBeGreaterThan(0);
      await modal(a).getByRole("button", { name: "Cancel" }).click();
      for (const route of held) await route.continue();
    } finally {
      await a.context().unroute(mediaBytes);
    }
    await modal(a).getByText("Export cancelled. No file was saved.").waitFor();
    await expect(exportButton(a).isEnabled()).resolves.toBe(true);
    expect(downloads).toEqual([]);
  });

  it("downloads a ZIP that holds the pages, their media and the manifest", async () => {
    await modal(a).getByRole("radiogroup", { name: "File format" }).getByText("Markdown").click();
    const download = a.waitForEvent("download");
    await exportButton(a).click();
    const file = await download;
    expect(file.suggestedFilename()).toMatch(/^Pagewell Export \d{4}-\d{2}-\d{2}\.zip$/);
    const path = join(folder, "export.zip");
    await file.saveAs(path);
    await modal(a)
      .getByText(/^Exported \d+ pages? and 1 media file \(.+\)\.$/)
      .waitFor();
    if (shots) await a.screenshot({ path: `${shots}/settings-export.png` });

    const { names, texts } = await readArchive(path);
    expect(names).toContain("manifest.json");
    expect(names.some((name) => name.endsWith(".png"))).toBe(true);
    expect(names.some((name) => name.endsWith("Harbour log.md"))).toBe(true);
    expect(texts.some((text) => text.includes("Boats came in at dawn"))).toBe(true);
    // A browser has no backup folder to offer.
    await expect(modal(a).getByTestId("backup-group").count()).resolves.toBe(0);
  });

  it("opens at the Export section from its address", async () => {
    await a.keyboard.press("Escape");
    await modal(a).waitFor({ state: "detached" });
    await a.goto(new URL("/settings/export", a.url()).toString());
    await modal(a).getByTestId("export-group").waitFor();
    // The address gives way to the start page under the window.
    await expect.poll(() => new URL(a.url()).pathname).not.toBe("/settings/export");
  });
});
