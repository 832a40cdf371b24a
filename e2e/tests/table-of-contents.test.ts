import { describe, expect, it } from "vitest";
import {
  editor,
  eventually,
  newPage,
  paste,
  signedInEditorSuite,
} from "../editor/editorSession.js";
import { api } from "../support/pageApi.js";
import { setPageFields } from "../support/workspaceDoc.js";

const filler = (name: string) =>
  Array.from({ length: 30 }, (_, i) => `${name} paragraph ${i} of filler text.`).join("\n\n");

describe("the table of contents", () => {
  const suite = signedInEditorSuite();

  it("lists the headings beside the text when there is room, a rail when less, none on a narrow window, and follows the scroll", async () => {
    const page = suite.page;
    await page.setViewportSize({ width: 1600, height: 900 });
    const id = await newPage(page);
    await editor(page).click();
    await paste(
      page,
      `# One\n\n${filler("first")}\n\n## Two\n\n${filler("second")}\n\n### Three\n\n${filler("third")}`,
    );
    await expect.poll(() => editor(page).locator("h1, h2, h3").count()).toBe(3);
    await expect
      .poll(async () => (await api(page, "GET", `/api/pages/${id}/backlinks`)).status, {
        timeout: 20_000,
      })
      .toBe(200);
    await setPageFields(page, id, { toc: true });
    const toc = page.getByTestId("toc");
    await eventually(page, async () => (await toc.count()) === 1);

    expect(await toc.getAttribute("data-placement")).toBe("list");
    const current = toc.locator('[aria-current="location"]');
    // The paste left the caret, and the scroll, at the end.
    await expect.poll(() => current.textContent()).toBe("Three");
    await page.getByTestId("page-scroll").evaluate((scroller) => scroller.scrollTo({ top: 0 }));
    await expect.poll(() => current.textContent()).toBe("One");
    await editor(page)
      .locator("h3")
      .evaluate((heading) => heading.scrollIntoView({ block: "start" }));
    await expect.poll(() => current.textContent()).toBe("Three");
    await toc.getByRole("button", { name: "Two" }).click();
    await expect.poll(() => current.textContent()).toBe("Two");

    await page.setViewportSize({ width: 1100, height: 900 });
    await expect.poll(() => toc.getAttribute("data-placement")).toBe("rail");
    await page.setViewportSize({ width: 640, height: 900 });
    await expect.poll(() => toc.count()).toBe(0);
  });
});
