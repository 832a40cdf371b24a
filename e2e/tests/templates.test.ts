import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import {
  blocksOf,
  editor,
  eventually,
  newPage,
  signedInEditorSuite,
} from "../editor/editorSession.js";
import { api } from "../support/pageApi.js";
import { setPageFields } from "../support/workspaceDoc.js";

const title = (page: Page) => page.getByTestId("page-title-input");

describe("templates", () => {
  // Templates are a beta feature; every user of this server is a beta tester.
  const suite = signedInEditorSuite({ PAGEWELL_BETA_TESTERS: "all" });

  it("starts an empty page from a template, and a new page from the sidebar as a copy of it", async () => {
    const page = suite.page;
    const templateId = await newPage(page);
    await title(page).fill("Meeting {{ Date }}");
    await editor(page).click();
    await page.keyboard.type("Agenda");
    await page.keyboard.press("Enter");
    await page.keyboard.type("Decisions");
    await expect
      .poll(async () => (await api(page, "GET", `/api/pages/${templateId}/backlinks`)).status, {
        timeout: 20_000,
      })
      .toBe(200);
    await setPageFields(page, templateId, { template: true });

    // The sidebar's new page asks first once a template exists.
    await eventually(page, async () => {
      await page.getByTestId("sidebar-new-page").click();
      const asked = page.getByPlaceholder("New page: empty or from a template…");
      if (await asked.isVisible()) return true;
      await page.getByTestId("page-editor-ready").waitFor();
      return false;
    });
    await page.getByTestId("template-choice-empty").click();
    await page.getByTestId("page-editor-ready").waitFor();
    const start = page.getByTestId("start-from-template");
    await start.click();
    await page.getByTestId(`template-choice-${templateId}`).click();
    await expect.poll(() => blocksOf(page)).toEqual(["p:Agenda", "p:Decisions"]);
    expect(await start.count()).toBe(0);
    await page.keyboard.press("Control+z");
    await expect.poll(() => start.count()).toBe(1);
    await editor(page).click();
    await page.keyboard.type("x");
    await expect.poll(() => start.count()).toBe(0);

    await page.getByTestId("sidebar-new-page").click();
    await page.getByTestId(`template-choice-${templateId}`).click();
    const today = new Intl.DateTimeFormat("en-GB", {
      day: "numeric",
      month: "short",
      year: "numeric",
    }).format(new Date());
    await expect
      .poll(() => title(page).inputValue())
      .toBe(`Meeting ${today.replace("Sept", "Sep")}`);
    await expect.poll(() => blocksOf(page)).toEqual(["p:Agenda", "p:Decisions"]);
  });
});
