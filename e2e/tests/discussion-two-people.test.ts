import type { Locator, Page } from "playwright-core";
import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { editor, eventually, newPage, signUpVerified } from "../editor/editorSession.js";
import { launchBrowser, type TestBrowser } from "../support/browser.js";
import { api } from "../support/pageApi.js";
import { startServer, type RunningServer } from "../support/server.js";

// The discussion answers are read deep inside; their shapes are the server tests' to check.
// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Answer = any;

const panel = (page: Page) => page.locator('aside[data-testid="comments-panel"]');
const cards = (page: Page) => page.getByTestId("discussion-card");

/** Opens the comments panel unless it is open already. */
async function openPanel(page: Page) {
  await page.getByTestId("comments-button").waitFor();
  if (!(await panel(page).isVisible())) await page.getByTestId("comments-button").click();
  await panel(page).waitFor();
}

/**
 * Presses a control as a person does: the press lasts until what it started has been drawn and
 * every motion it set off has ended, and only then is the button let go.
 */
async function press(page: Page, control: Locator) {
  await control.scrollIntoViewIfNeeded();
  const box = (await control.boundingBox())!;
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.evaluate(
    () =>
      new Promise<void>((done) => requestAnimationFrame(() => requestAnimationFrame(() => done()))),
  );
  // Endless animations (a caret, a spinner) are no motion the press set off.
  await page.evaluate(() =>
    Promise.all(
      document
        .getAnimations()
        .filter((a) => a.effect?.getComputedTiming().endTime !== Infinity)
        .map((a) => a.finished.catch(() => undefined)),
    ),
  );
  await page.mouse.up();
}

/** Watches a page's report requests and gives their bodies. */
function reportsOf(page: Page): unknown[] {
  const sent: unknown[] = [];
  page.on("request", (r) => {
    if (r.url().endsWith("/api/reports")) sent.push(r.postDataJSON());
  });
  return sent;
}

async function sendReport(page: Page) {
  const dialog = page.getByTestId("report-dialog");
  await dialog.getByRole("radio", { name: "Spam or scam" }).check();
  await dialog.getByRole("button", { name: "Send report" }).click();
  await dialog.getByText("Thanks for reporting").waitFor();
  await dialog.getByRole("button", { name: "Done" }).click();
}

describe("two people on one shared page", () => {
  let server: RunningServer;
  let first: TestBrowser;
  let second: TestBrowser;
  let owner: Page;
  let guest: Page;
  let guestId: string;
  let pageId: string;

  beforeAll(async () => {
    [server, first, second] = await Promise.all([startServer(), launchBrowser(), launchBrowser()]);
    owner = await first.context.newPage();
    guest = await second.context.newPage();
    await second.context.grantPermissions(["clipboard-read", "clipboard-write"], {
      origin: server.url,
    });
    await owner.setViewportSize({ width: 1500, height: 900 });
    await guest.setViewportSize({ width: 1500, height: 900 });
    await signUpVerified(owner, server.url, server.dataDir, "Olive Owner");
    await signUpVerified(guest, server.url, server.dataDir, "Ben Guest");
    guestId = (await api<Answer>(guest, "GET", "/api/auth/get-session")).body.user.id;
    const handle = (await api<Answer>(guest, "GET", "/api/account/handle")).body.handle;

    pageId = await newPage(owner);
    await editor(owner).click();
    await owner.keyboard.type("The quick brown fox jumps");
    // The page must be on the server before it can be shared.
    await eventually(
      owner,
      async () => (await api<Answer>(owner, "GET", `/api/pages/${pageId}/members`)).status === 200,
    );
    const invited = await api<Answer>(owner, "POST", `/api/pages/${pageId}/members`, {
      identifier: `@${handle}`,
      role: "comment",
    });
    expect(invited.status).toBe(201);
    const invites = (await api<Answer>(guest, "GET", "/api/invites")).body.invites;
    expect((await api<Answer>(guest, "POST", `/api/invites/${invites[0].id}/accept`)).status).toBe(
      200,
    );
  });
  /** Opens the shared page afresh for both, so no panel or dialog of a case before stays open. */
  beforeEach(async () => {
    for (const person of [owner, guest]) {
      await person.goto(`${server.url}/p/${pageId}`);
      await person.getByTestId("page-editor-ready").waitFor();
    }
  });
  afterAll(async () => {
    await Promise.all([first?.close(), second?.close()]);
    await server?.stop();
  });

  it("tells the person an @mention in a comment names, once, in their bell", async () => {
    await openPanel(owner);
    const composer = panel(owner).getByRole("textbox", { name: "Comment on this page…" });
    await composer.click();
    await owner.keyboard.type("Please look @Ben");
    await owner.getByRole("option", { name: /Ben Guest/ }).click();
    await owner.keyboard.press("Enter");
    await cards(owner).filter({ hasText: "Please look @Ben Guest" }).waitFor();

    await guest.getByTestId("sidebar").getByTestId("notification-bell").click();
    const row = guest.getByTestId("notification-row").filter({ hasText: "mentioned you" });
    await row.getByText("Olive Owner mentioned you").waitFor();
    await row.getByText("Please look @Ben Guest").waitFor();
    const notes = (await api<Answer>(guest, "GET", "/api/notifications")).body.notifications;
    expect(notes.filter((n: Answer) => n.kind === "mention")).toHaveLength(1);
  });

  it("decides a suggestion with one press on Accept in the panel and on Reject in the margin", async () => {
    const suggestions = async () =>
      (
        (await api<Answer>(owner, "GET", `/api/pages/${pageId}/discussion`)).body
          .suggestions as Answer[]
      ).map((s) => [s.text, s.status]);
    // Enough comments before it that the panel scrolls to reach the suggestion's card.
    for (let n = 1; n <= 8; n++)
      await api<Answer>(owner, "POST", `/api/pages/${pageId}/threads`, {
        anchor: null,
        body: `Note ${n} on the page`,
      });
    await guest.getByText("The quick brown fox jumps").click();
    await guest.keyboard.press("End");
    await guest.keyboard.type(" over");
    await expect.poll(suggestions).toEqual([[" over", "open"]]);

    await openPanel(owner);
    const accept = panel(owner)
      .getByTestId("discussion-card")
      .filter({ hasText: "over" })
      .getByRole("button", { name: "Accept", exact: true });
    await press(owner, accept);
    await expect.poll(suggestions).toEqual([[" over", "accepted"]]);
    await editor(owner).getByText("The quick brown fox jumps over").waitFor();

    // Two suggestions on one line: the margin puts the later one below the first, and
    // selecting it would lift it level with its line.
    await guest.keyboard.press("End");
    await guest.keyboard.type(" again");
    await guest.keyboard.press("Home");
    await guest.keyboard.type("So ");
    await expect.poll(async () => (await suggestions()).length).toBe(3);
    await panel(owner).getByRole("button", { name: "Close comments" }).click();
    const margin = owner.getByTestId("comments-margin");
    await expect.poll(() => margin.locator("[data-margin-id]").count()).toBe(2);
    // The lower card is the one that moves when it is chosen.
    const slots = margin.locator("[data-margin-id]");
    const tops = await Promise.all([0, 1].map(async (i) => (await slots.nth(i).boundingBox())!.y));
    const lower = slots.nth(tops[0]! > tops[1]! ? 0 : 1);
    const rejected = (await lower.textContent())!.includes("again") ? " again" : "So ";
    await press(owner, lower.getByRole("button", { name: "Reject", exact: true }));
    await expect
      .poll(async () => (await suggestions()).find(([text]) => text === rejected)?.[1])
      .toBe("rejected");
  });

  it("reports a comment and a suggestion as themselves, with their authors", async () => {
    const fromGuest = reportsOf(guest);
    const fromOwner = reportsOf(owner);
    const discussion = (await api<Answer>(owner, "GET", `/api/pages/${pageId}/discussion`)).body;
    const comment = discussion.threads[0].comments[0];
    const suggestion = discussion.suggestions[0];

    await openPanel(guest);
    const thread = cards(guest).filter({ hasText: "Please look" });
    await thread.getByRole("button", { name: "Comment actions" }).click();
    await guest.getByRole("menuitem", { name: "Report", exact: true }).click();
    await guest.getByTestId("report-dialog").getByText("Report comment").waitFor();
    await sendReport(guest);
    expect(fromGuest).toEqual([{ targetType: "comment", targetId: comment.id, reason: "spam" }]);

    await openPanel(owner);
    await panel(owner).getByRole("tab", { name: "Resolved" }).click();
    const decided = cards(owner).filter({ hasText: "Accepted" });
    await decided.getByRole("button", { name: "Suggestion actions" }).click();
    await owner.getByRole("menuitem", { name: "Report", exact: true }).click();
    await sendReport(owner);
    expect(fromOwner).toEqual([
      { targetType: "suggestion", targetId: suggestion.id, reason: "spam" },
    ]);
  });

  it("offers a guest the page menu rows, palette commands and page keys their role allows, and an editor undo and version history", async () => {
    const rows = async () => {
      await guest.getByRole("button", { name: "Page actions" }).click();
      const menu = guest.getByTestId("page-menu");
      await menu.waitFor();
      const labels = await menu.getByRole("menuitem").allTextContents();
      await guest.keyboard.press("Escape");
      await expect.poll(() => menu.count()).toBe(0);
      return labels.map((label) => label.replace(/\s+/g, " ").trim());
    };
    /** The page's commands the palette offers the guest. */
    const paletteCommands = async () => {
      await guest.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
      await guest.keyboard.press("Control+k");
      const palette = guest.getByTestId("quick-switcher");
      await guest.getByTestId("quick-switcher-input").fill(">");
      const ids = await palette
        .locator('[role="option"]')
        .evaluateAll((options) => options.map((o) => o.getAttribute("data-testid") ?? ""));
      await guest.keyboard.press("Escape");
      await palette.waitFor({ state: "detached" });
      return ids.filter((id) => id.startsWith("switcher-command-page."));
    };
    const commenter = await rows();
    expect(commenter.map((l) => l.replace(/(Ctrl|⌘)\S*$/, "").trim())).toEqual([
      "Report page",
      "Block Olive Owner",
      "Find in page",
      "Copy link",
      "Share",
      "Copy page contents",
      "More",
    ]);
    expect(await paletteCommands()).toEqual([
      "switcher-command-page.copyLink",
      "switcher-command-page.find",
    ]);
    // Its link is copied by its key; moving or copying the page is not the guest's to do.
    await guest.keyboard.press("Control+l");
    await guest.getByTestId("toast-message").filter({ hasText: "Link copied" }).waitFor();
    await expect(guest.evaluate(() => navigator.clipboard.readText())).resolves.toBe(
      `${server.url}/p/${pageId}`,
    );
    await guest.keyboard.press("Control+Shift+P");
    await guest.keyboard.press("Control+f");
    await guest.getByTestId("find-bar").waitFor();
    expect(await guest.getByTestId("page-picker").count()).toBe(0);

    const changed = await api<Answer>(owner, "PATCH", `/api/pages/${pageId}/members/${guestId}`, {
      role: "edit",
    });
    expect(changed.status).toBe(200);
    await expect
      .poll(async () => (await rows()).some((label) => label.startsWith("Version history")))
      .toBe(true);
    expect(await paletteCommands()).toContain("switcher-command-page.versionHistory");
  });
});
