import path from "node:path";
import Database from "better-sqlite3";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { freshEmail, signUp } from "../account/accountPages.js";
import { linkFromMail } from "../account/mailOutbox.js";
import { EDITOR_PASSWORD, editor, newPage, signUpVerified } from "../editor/editorSession.js";
import { launchBrowser, type TestBrowser } from "../support/browser.js";
import { api } from "../support/pageApi.js";
import { startServer, type RunningServer } from "../support/server.js";

// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Answer = any;

const popover = (page: Page) => page.getByTestId("share-popover");

async function openShare(page: Page) {
  await page.getByTestId("page-share").click();
  await popover(page).waitFor();
}

describe("sharing pages through the real server", () => {
  let server: RunningServer;
  let first: TestBrowser;
  let second: TestBrowser;
  let owner: Page;
  let invitee: Page;
  const inviteeHandle = `ivy-${Date.now().toString(36)}`;

  beforeAll(async () => {
    [server, first, second] = await Promise.all([startServer(), launchBrowser(), launchBrowser()]);
    owner = await first.context.newPage();
    invitee = await second.context.newPage();
    const ownerEmail = await signUpVerified(owner, server.url, server.dataDir);
    const email = freshEmail("invitee");
    await signUp(invitee, server.url, {
      name: "Ivy Invitee",
      email,
      password: EDITOR_PASSWORD,
      handle: inviteeHandle,
    });
    await invitee.getByTestId("check-email-screen").waitFor();
    await invitee.goto((await linkFromMail(server.dataDir, email, /Verify/)).toString());
    await invitee.getByTestId("verify-email-done").waitFor();
    await invitee.goto(`${server.url}/`);
    await invitee.getByTestId("sidebar").waitFor();
    // The owner is an older account that has no username yet.
    const db = new Database(path.join(server.dataDir, "pagewell.sqlite3"));
    try {
      db.prepare(`UPDATE "user" SET handle = NULL WHERE email = ?`).run(ownerEmail);
    } finally {
      db.close();
    }
    await owner.reload();
    await owner.getByTestId("sidebar").waitFor();
  });
  afterAll(async () => {
    await Promise.all([first?.close(), second?.close()]);
    await server?.stop();
  });

  it("invites by username; the invitee accepts by link and gets the role, changes and removal at once", async () => {
    const pageId = await newPage(owner);
    await editor(owner).click();
    await owner.keyboard.type("Shared words");
    await expect
      .poll(async () => (await api<Answer>(owner, "GET", `/api/pages/${pageId}/members`)).status, {
        timeout: 20_000,
      })
      .toBe(200);

    await openShare(owner);
    const share = popover(owner);
    await share.getByLabel("Username or email").fill(`@${inviteeHandle}`);
    await share.getByRole("radio", { name: "Comment" }).click();
    await share.getByRole("button", { name: "Invite", exact: true }).click();
    await owner
      .getByText("Invite sent to Ivy Invitee. They get access when they accept.")
      .waitFor();
    await share.getByText("Pending").waitFor();
    await owner.keyboard.press("Escape");
    await popover(owner).waitFor({ state: "detached" });

    const invites = (await api<Answer>(invitee, "GET", "/api/invites")).body.invites;
    expect(invites).toHaveLength(1);
    await invitee.goto(`${server.url}/?invite=${encodeURIComponent(invites[0].id)}`);
    await invitee.getByText("Accept the invite?").waitFor();
    await invitee.getByTestId("dialog-confirm").click();
    await invitee.waitForURL((url) => url.pathname === `/p/${pageId}`);
    await editor(invitee).getByText("Shared words").waitFor();
    // A commenter's typing becomes suggestions, and the switch says so.
    const suggestSwitch = invitee.getByTestId("suggest-switch");
    await expect.poll(() => suggestSwitch.getAttribute("aria-checked")).toBe("true");
    expect(await suggestSwitch.isDisabled()).toBe(true);

    // The owner makes the invitee an editor: the open page edits directly at once.
    await openShare(owner);
    const row = popover(owner).getByTestId((await inviteeId(invitee)) as string);
    await row.getByRole("radio", { name: "Edit" }).click();
    await expect
      .poll(() => suggestSwitch.getAttribute("aria-checked"), { timeout: 20_000 })
      .toBe("false");
    expect(await suggestSwitch.isDisabled()).toBe(false);
    expect(await editor(invitee).getAttribute("contenteditable")).toBe("true");

    // An editor sees the people, not "Share to web".
    await openShare(invitee);
    await popover(invitee).getByText("Owner", { exact: true }).waitFor();
    await popover(invitee).getByText("Ivy Invitee (you)").waitFor();
    expect(await popover(invitee).getByRole("switch", { name: "Share to web" }).count()).toBe(0);
    await invitee.keyboard.press("Escape");

    // Removing the invitee ends their access to the open page.
    await popover(owner).getByRole("button", { name: "Remove Ivy Invitee" }).click();
    await owner.getByTestId("dialog-confirm").click();
    await expect
      .poll(async () => (await api<Answer>(invitee, "GET", `/api/pages/${pageId}/members`)).status)
      .toBe(404);
    await owner.keyboard.press("Escape");
  });

  it("publishes after choosing a username, reads signed out, resets and unpublishes", async () => {
    await newPage(owner);
    await editor(owner).click();
    await owner.keyboard.type("Published words");
    await owner.getByTestId("username-nudge").waitFor();
    await openShare(owner);
    const share = popover(owner);
    await share.getByRole("switch", { name: "Share to web" }).click();
    await share.getByText("Choose a username").waitFor();
    const field = share.getByLabel("Username", { exact: true });
    expect(await field.inputValue()).toBe("editor-tester");
    await field.fill(inviteeHandle);
    await share.getByText("That username is taken.").waitFor();
    await field.fill("editor-tester");
    await share.getByText("@editor-tester is available").waitFor();
    await share.getByRole("button", { name: "Save and share" }).click();
    const address = share.getByTestId("share-url");
    await address.waitFor();
    const firstUrl = `http://${await address.inputValue()}`;
    expect(new URL(firstUrl).pathname).toMatch(/^\/@editor-tester\//);
    await owner.getByTestId("username-nudge").waitFor({ state: "detached" });

    const reader = await launchBrowser();
    try {
      const signedOut = await reader.context.newPage();
      await expect
        .poll(
          async () => {
            const response = await signedOut.goto(firstUrl);
            return (
              response?.status() === 200 && (await signedOut.content()).includes("Published words")
            );
          },
          { timeout: 20_000 },
        )
        .toBe(true);
      expect(await signedOut.locator("[contenteditable]").count()).toBe(0);

      await share.getByRole("button", { name: "Reset link" }).click();
      await owner.getByTestId("dialog-confirm").click();
      await owner.getByText("New link ready").waitFor();
      const secondUrl = `http://${await address.inputValue()}`;
      expect(secondUrl).not.toBe(firstUrl);
      expect((await signedOut.goto(firstUrl))?.status()).toBe(404);
      expect((await signedOut.goto(secondUrl))?.status()).toBe(200);

      await share.getByRole("switch", { name: "Share to web" }).click();
      await owner.getByText("Stopped sharing. The link no longer works.").waitFor();
      expect((await signedOut.goto(secondUrl))?.status()).toBe(404);
    } finally {
      await reader.close();
    }
  });

  it("declines an invitation and blocks its sender from the bell", async () => {
    await owner.keyboard.press("Escape");
    await popover(owner).waitFor({ state: "detached" });
    const pageId = await newPage(owner);
    await editor(owner).click();
    await owner.keyboard.type("Not for you");
    await expect
      .poll(async () => (await api<Answer>(owner, "GET", `/api/pages/${pageId}/members`)).status, {
        timeout: 20_000,
      })
      .toBe(200);
    const invite = () =>
      api<Answer>(owner, "POST", `/api/pages/${pageId}/members`, {
        identifier: `@${inviteeHandle}`,
        role: "view",
      });
    expect((await invite()).status).toBe(201);

    await invitee.getByTestId("sidebar").getByTestId("notification-bell").click();
    const row = invitee.getByTestId("notification-row").filter({ hasText: "invited you" }).first();
    await row.getByRole("button", { name: "Decline and block" }).click();
    await invitee.getByText(/Invite declined\. .* is blocked\./).waitFor();
    await invitee.keyboard.press("Escape");

    // The person who blocked the owner can no longer be found or invited by them.
    expect((await api<Answer>(invitee, "GET", "/api/invites")).body.invites).toHaveLength(0);
    expect((await invite()).status).toBe(404);

    const ownerId = (await api<Answer>(owner, "GET", "/api/auth/get-session")).body.user
      .id as string;
    expect((await api(invitee, "DELETE", `/api/blocks/${ownerId}`)).status).toBeLessThan(300);
  });
});

async function inviteeId(page: Page): Promise<string> {
  const session = await api<Answer>(page, "GET", "/api/auth/get-session");
  return `member-${session.body.user.id as string}`;
}
