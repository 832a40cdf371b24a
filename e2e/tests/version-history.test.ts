import { beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { editor, eventually, newPage, twoDeviceEditorSuite } from "../editor/editorSession.js";

// A second of quiet makes a version, so the tests wait for versions instead of minutes.
const suite = twoDeviceEditorSuite({ PAGEWELL_VERSION_QUIET_SECONDS: "1" });

async function versionCount(page: Page, url: string, id: string): Promise<number> {
  const answer = await page.request.get(`${url}/api/pages/${id}/versions`);
  return ((await answer.json()) as { versions: unknown[] }).versions.length;
}

/** Waits until the server holds at least `count` versions of the page. */
async function versionsMade(page: Page, url: string, id: string, count: number): Promise<void> {
  await expect
    .poll(() => versionCount(page, url, id), { timeout: 20_000, interval: 250 })
    .toBeGreaterThanOrEqual(count);
}

async function currentTitle(page: Page, url: string, id: string): Promise<string> {
  const answer = await page.request.get(`${url}/api/pages/${id}/versions/current`);
  return answer.ok() ? ((await answer.json()) as { title: string }).title : "";
}

const rows = (page: Page) => page.locator('[data-testid^="version-row-"]');
const preview = (page: Page) => page.getByTestId("version-preview");

async function openHistory(page: Page, url: string, id: string): Promise<void> {
  await page.goto(`${url}/history/${id}`);
  await page.getByTestId("version-history").waitFor();
}

describe("version history through the real server", () => {
  let a: Page;
  let b: Page;
  let url: string;
  beforeAll(() => {
    ({ a, b } = suite);
    url = suite.server.url;
  });

  it("shows what a version changed, restores it for every device, and undoes the restore", async () => {
    const id = await newPage(a);
    await a.getByTestId("page-title-input").fill("Fox");
    await expect.poll(() => currentTitle(a, url, id)).toBe("Fox");
    await editor(a).click();
    // Each text goes in as one edit: with a second of quiet making a version, a busy machine's
    // pause between two keys would make a version of half a word.
    await a.keyboard.insertText("the quick fox");
    await versionsMade(a, url, id, 1);

    await a.getByTestId("page-title-input").fill("Renamed");
    await editor(a).click();
    await a.keyboard.press("ControlOrMeta+a");
    await a.keyboard.insertText("the slow fox");
    await versionsMade(a, url, id, 2);

    await b.goto(`${url}/p/${id}`);
    await eventually(b, async () => (await editor(b).textContent()) === "the slow fox");

    await openHistory(a, url, id);
    // The present state, then the two versions, newest first.
    await expect.poll(() => rows(a).count()).toBe(3);
    await rows(a).nth(1).click();
    await preview(a).waitFor();
    const marked = await preview(a).evaluate((root) =>
      Array.from(root.querySelectorAll<HTMLElement>(".pgw-editor-input span"), (span) => [
        span.textContent,
        span.style.textDecorationLine === "line-through"
          ? "-"
          : span.style.textDecorationLine === "underline"
            ? "+"
            : "",
      ]),
    );
    expect(marked.filter(([, mark]) => mark !== "")).toEqual([
      ["quick", "-"],
      ["slow", "+"],
    ]);
    expect(await a.getByTestId("version-diff-label").textContent()).toBe("+1 \u22121 word");

    // The oldest version has nothing before it: shown as it was, without the switch.
    await a.keyboard.press("ArrowDown");
    await expect.poll(() => a.getByTestId("version-show-changes").isDisabled()).toBe(true);
    await expect.poll(() => preview(a).textContent()).toContain("the quick fox");
    expect(await preview(a).locator("h1").textContent()).toBe("Fox");

    await a.getByTestId("version-restore").click();
    await a.getByTestId("version-restore-confirm").click();
    await a.getByTestId("version-history").waitFor({ state: "detached" });
    expect(await a.getByTestId("toast-message").textContent()).toBe("Version restored");
    await eventually(a, async () => (await editor(a).textContent()) === "the quick fox");
    await expect.poll(() => a.getByTestId("page-title-input").inputValue()).toBe("Fox");
    await eventually(b, async () => (await editor(b).textContent()) === "the quick fox");

    await a.getByTestId("toast-action").click();
    await expect.poll(() => a.getByTestId("toast-message").textContent()).toBe("Restore undone");
    await eventually(a, async () => (await editor(a).textContent()) === "the slow fox");
    await expect.poll(() => a.getByTestId("page-title-input").inputValue()).toBe("Renamed");
    await eventually(b, async () => (await editor(b).textContent()) === "the slow fox");
  });

  it("keeps the dialog open with the locked message when the server refuses a restore", async () => {
    const id = await newPage(a);
    await editor(a).click();
    await a.keyboard.type("kept as it is");
    await versionsMade(a, url, id, 1);
    await a.route(`**/api/pages/${id}/versions/*/restore`, (route) =>
      route.fulfill({ status: 423, contentType: "application/json", body: "{}" }),
    );
    await openHistory(a, url, id);
    await rows(a).nth(1).click();
    await a.getByTestId("version-restore").click();
    await a.getByTestId("version-restore-confirm").click();
    await expect
      .poll(() => a.getByTestId("toast-message").textContent())
      .toBe("This page is locked. Unlock it to restore.");
    expect(await a.getByTestId("version-history").isVisible()).toBe(true);
    expect(await a.getByTestId("version-restore").isEnabled()).toBe(true);
    await a.keyboard.press("Escape");
    await a.getByTestId("version-history").waitFor({ state: "detached" });
    await a.unroute(`**/api/pages/${id}/versions/*/restore`);
  });

  it("says so when a page has no versions and no stored state", async () => {
    const id = await newPage(a);
    await a.route(`**/api/pages/${id}/versions`, (route) =>
      route.fulfill({
        status: 200,
        contentType: "application/json",
        body: JSON.stringify({ versions: [], current: null }),
      }),
    );
    await openHistory(a, url, id);
    await a.getByText("No versions yet.").waitFor();
    await a.getByText("Pagewell saves a version after you edit a page.").waitFor();
    await a.unroute(`**/api/pages/${id}/versions`);
  });
});
