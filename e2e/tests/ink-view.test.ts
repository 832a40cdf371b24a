import path from "node:path";
import Database from "better-sqlite3";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { freshEmail, signUp } from "../account/accountPages.js";
import { linkFromMail } from "../account/mailOutbox.js";
import {
  EDITOR_PASSWORD,
  editor,
  eventually,
  newPage,
  twoDeviceEditorSuite,
} from "../editor/editorSession.js";
import { launchBrowser } from "../support/browser.js";
import { api } from "../support/pageApi.js";
import { setPageFields } from "../support/workspaceDoc.js";

const strokes = (page: Page) => page.locator('[data-testid="ink-layer-pen"] path');

/** Draws a pen line from (x0, y0) to (x1, y1), in points from the ink page's top-left corner. */
async function penLine(
  page: Page,
  from: [number, number],
  to: [number, number],
  pointerType = "pen",
) {
  await page.getByTestId("ink-page").evaluate(
    (target, { from, to, pointerType }) => {
      const box = target.getBoundingClientRect();
      const fire = (type: string, t: number) =>
        target.dispatchEvent(
          new PointerEvent(type, {
            bubbles: true,
            cancelable: true,
            pointerId: 7,
            pointerType,
            isPrimary: true,
            button: type === "pointermove" ? -1 : 0,
            buttons: type === "pointerup" ? 0 : 1,
            pressure: type === "pointerup" ? 0 : 0.3 + 0.5 * t,
            clientX: box.left + from[0] + (to[0] - from[0]) * t,
            clientY: box.top + from[1] + (to[1] - from[1]) * t,
          }),
        );
      fire("pointerdown", 0);
      for (let step = 1; step <= 10; step++) fire("pointermove", step / 10);
      fire("pointerup", 1);
    },
    { from, to, pointerType },
  );
}

async function openInk(page: Page, id: string) {
  await page.goto(`${new URL(page.url()).origin}/ink/${id}`);
  await page.getByTestId("ink-page").locator('[data-testid="page-editor"] p').first().waitFor();
}

describe("the ink view", () => {
  // The ink view is a beta feature; every user of this server is a beta tester.
  const suite = twoDeviceEditorSuite({ PAGEWELL_BETA_TESTERS: "all" });

  it("sends a pen stroke to a second browser live, and undoes an erasure of two strokes in one step", async () => {
    const { a, b } = suite;
    const id = await newPage(a);
    await editor(a).click();
    await a.keyboard.type("Write over this line");
    await a.keyboard.press("Enter");
    await a.keyboard.type("And this one");
    await expect
      .poll(async () => (await api(a, "GET", `/api/pages/${id}/backlinks`)).status, {
        timeout: 20_000,
      })
      .toBe(200);
    await openInk(a, id);
    await b.goto(`${suite.server.url}/p/${id}`);
    await eventually(
      b,
      async () => (await editor(b).textContent())?.includes("And this one") ?? false,
    );
    await openInk(b, id);
    expect(await a.getByRole("group", { name: "Tool" }).isVisible()).toBe(true);

    await penLine(a, [60, 50], [300, 56]);
    await expect.poll(() => strokes(a).count()).toBe(1);
    await eventually(b, async () => (await strokes(b).count()) === 1);

    await penLine(a, [60, 80], [300, 86]);
    await expect.poll(() => strokes(a).count()).toBe(2);
    await a.getByRole("button", { name: "Eraser" }).click();
    // One eraser pass across both lines.
    await penLine(a, [150, 30], [150, 110]);
    await expect.poll(() => strokes(a).count()).toBe(0);
    await eventually(b, async () => (await strokes(b).count()) === 0);
    await a.getByRole("button", { name: "Undo" }).click();
    await expect.poll(() => strokes(a).count()).toBe(2);

    // The text view tells of the handwriting and leads back to it.
    await b.goto(`${suite.server.url}/p/${id}`);
    await b.getByRole("button", { name: "Open ink view" }).click();
    await b.waitForURL((url) => url.pathname === `/ink/${id}`);
    await expect.poll(() => strokes(b).count()).toBe(2);
  });

  it("gives a viewer, and the owner of a locked page, the note and no tools, and draws nothing", async () => {
    const { a, server } = suite;
    const id = await newPage(a);
    await editor(a).click();
    await a.keyboard.type("Only to read");
    await expect
      .poll(async () => (await api(a, "GET", `/api/pages/${id}/backlinks`)).status, {
        timeout: 20_000,
      })
      .toBe(200);
    const third = await launchBrowser();
    try {
      const viewer = await third.context.newPage();
      const email = freshEmail("viewer");
      await signUp(viewer, server.url, { name: "Vera Viewer", email, password: EDITOR_PASSWORD });
      await viewer.getByTestId("check-email-screen").waitFor();
      await viewer.goto((await linkFromMail(server.dataDir, email, /Verify/)).toString());
      await viewer.getByTestId("verify-email-done").waitFor();
      const viewerId = (await api<{ user: { id: string } }>(viewer, "GET", "/api/auth/get-session"))
        .body.user.id;
      const db = new Database(path.join(server.dataDir, "pagewell.sqlite3"));
      try {
        db.prepare(
          "INSERT INTO document_members (doc_id, user_id, role, granted_at) VALUES (?, ?, 'view', ?)",
        ).run(id, viewerId, Date.now());
      } finally {
        db.close();
      }
      await viewer.goto(`${server.url}/ink/${id}`);
      await expect
        .poll(() => viewer.getByText("You can view this page.").isVisible(), { timeout: 20_000 })
        .toBe(true);
      await viewer.getByText("Only to read").waitFor();
      expect(await viewer.getByRole("group", { name: "Tool" }).count()).toBe(0);
      await penLine(viewer, [60, 50], [300, 56]);
      await penLine(viewer, [60, 50], [300, 56], "mouse");
      expect(await strokes(viewer).count()).toBe(0);
    } finally {
      await third.close();
    }

    // The owner gets the same once the page is locked, with the unlock hint.
    await setPageFields(a, id, { locked: true });
    await eventually(a, async () => (await a.getByTestId("page-locked").count()) === 1);
    await openInk(a, id);
    await a.getByText("The page is locked. Unlock it to write.").waitFor();
    expect(await a.getByRole("group", { name: "Tool" }).count()).toBe(0);
    await penLine(a, [60, 50], [300, 56]);
    expect(await strokes(a).count()).toBe(0);
  });
});
