import { beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import {
  blocksOf,
  editor,
  eventually,
  newPage,
  twoDeviceEditorSuite,
} from "../editor/editorSession.js";

describe("presence in the page editor through the real server", () => {
  const suite = twoDeviceEditorSuite();
  let a: Page;
  let b: Page;
  beforeAll(() => {
    ({ a, b } = suite);
  });

  it("shows the caret of the user's other device with a name tag until that device leaves", async () => {
    const id = await newPage(a);
    await editor(a).click();
    await a.keyboard.type("Where the caret rests");
    await b.goto(`${suite.server.url}/p/${id}`);
    await b.getByTestId("page-editor-ready").waitFor();
    await eventually(b, async () => (await blocksOf(b)).join() === "p:Where the caret rests");

    const cursors = b.getByTestId("remote-cursors");
    await expect.poll(() => cursors.textContent()).toBe("Editor Tester (other device)");
    const tag = cursors.getByText("Editor Tester (other device)");
    const look = await tag.evaluate((element) => {
      const style = getComputedStyle(element);
      const editorFont = getComputedStyle(element.closest(".pgw-editor-root") as Element);
      return {
        top: style.top,
        weight: style.fontWeight,
        sameFont: style.fontFamily === editorFont.fontFamily,
        pointer: getComputedStyle(element.closest(".pgw-cursors") as Element).pointerEvents,
      };
    });
    expect(look).toEqual({ top: "-17px", weight: "600", sameFont: true, pointer: "none" });

    await a.getByTestId("sidebar-new-page").click();
    await a.waitForURL((url) => !url.pathname.endsWith(id));
    await expect.poll(() => cursors.textContent()).toBe("");
  });

  it("shows the other device as an avatar in the page header until it leaves the page", async () => {
    // Away from page addresses ("/" shows the focused tab's page), so the new page's address is a
    // change even when "New page" reuses a blank page left open by an earlier case.
    await a.goto(`${suite.server.url}/trash`);
    await a.getByTestId("sidebar").waitFor();
    const id = await newPage(a);
    // With text in it the page is not reused as the next new page, which is how this device leaves.
    await editor(a).click();
    await a.keyboard.type("Who is here");
    await b.goto(`${suite.server.url}/p/${id}`);
    await b.getByTestId("page-editor-ready").waitFor();

    const label = "Also here: Editor Tester (other device)";
    for (const page of [a, b]) {
      const avatars = page.getByTestId("page-header").getByRole("group", { name: label });
      await expect.poll(() => avatars.textContent()).toBe("ET");
      expect(await avatars.getAttribute("title")).toBe(label);
    }

    await a.getByTestId("sidebar-new-page").click();
    await a.waitForURL((url) => !url.pathname.endsWith(id));
    const group = b.getByTestId("page-header").getByRole("group", { name: /^Also here: / });
    await expect.poll(() => group.count()).toBe(0);
  });
});
