import path from "node:path";
import Database from "better-sqlite3";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import * as Y from "yjs";
import { freshEmail, signUp } from "../account/accountPages.js";
import { linkFromMail } from "../account/mailOutbox.js";
import { EDITOR_PASSWORD, editor, newPage, signUpVerified } from "../editor/editorSession.js";
import { launchBrowser, type TestBrowser } from "../support/browser.js";
import { startServer, type RunningServer } from "../support/server.js";

/** Calls the server's JSON interface as the signed-in page does. */
function api(
  page: Page,
  method: string,
  url: string,
  body?: unknown,
  // eslint-disable-next-line @typescript-eslint/no-explicit-any
): Promise<{ status: number; body: any }> {
  return page.evaluate(
    async ({ method, url, body }) => {
      const response = await fetch(url, {
        method,
        headers: { "content-type": "application/json" },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      const text = await response.text();
      return { status: response.status, body: text ? JSON.parse(text) : null };
    },
    { method, url, body },
  );
}

/** An anchor on a word of the page's first paragraph, made from the server's copy of the page. */
async function anchorOnWord(page: Page, pageId: string, word: string) {
  const answer = await api(page, "POST", `/api/sync/${pageId}`, {
    update: "AAA=",
    stateVector: "AA==",
  });
  expect(answer.status).toBe(200);
  const doc = new Y.Doc();
  Y.applyUpdate(doc, Buffer.from(answer.body.update as string, "base64"));
  const paragraph = doc.get("root", Y.XmlText).toDelta()[0].insert as Y.XmlText;
  const text = (paragraph.toDelta() as { insert: unknown }[]).find(
    (op) => typeof op.insert === "string",
  )!.insert as string;
  // The run's property entry comes before its characters.
  const at = 1 + text.indexOf(word);
  const position = (index: number, assoc: number) =>
    Y.relativePositionToJSON(Y.createRelativePositionFromTypeIndex(paragraph, index, assoc));
  return { start: position(at, 0), end: position(at + word.length, -1) };
}

const highlights = (page: Page) => page.locator(".pgw-discussion-layer .pgw-hl-comment");

describe("comments through the real server", () => {
  let server: RunningServer;
  let first: TestBrowser;
  let second: TestBrowser;
  let owner: Page;
  let commenter: Page;

  beforeAll(async () => {
    [server, first, second] = await Promise.all([startServer(), launchBrowser(), launchBrowser()]);
    owner = await first.context.newPage();
    commenter = await second.context.newPage();
    await signUpVerified(owner, server.url, server.dataDir);
    // A second person, with a name (and so a username) of their own.
    const email = freshEmail("commenter");
    await signUp(commenter, server.url, {
      name: "Cora Commenter",
      email,
      password: EDITOR_PASSWORD,
    });
    await commenter.getByTestId("check-email-screen").waitFor();
    await commenter.goto((await linkFromMail(server.dataDir, email, /Verify/)).toString());
    await commenter.getByTestId("verify-email-done").waitFor();
    await commenter.goto(`${server.url}/`);
    await commenter.getByTestId("sidebar").waitFor();
  });
  afterAll(async () => {
    await Promise.all([first?.close(), second?.close()]);
    await server?.stop();
  });

  it("shows another person's thread live and keeps it on its word while text is typed before it", async () => {
    const id = await newPage(owner);
    await editor(owner).click();
    await owner.keyboard.type("The quick brown fox");
    await expect
      .poll(async () => (await api(owner, "GET", `/api/pages/${id}/discussion`)).status, {
        timeout: 20_000,
      })
      .toBe(200);
    const commenterId = (await api(commenter, "GET", "/api/auth/get-session")).body.user
      .id as string;
    const db = new Database(path.join(server.dataDir, "pagewell.sqlite3"));
    try {
      db.prepare(
        "INSERT INTO document_members (doc_id, user_id, role, granted_at) VALUES (?, ?, 'comment', ?)",
      ).run(id, commenterId, Date.now());
    } finally {
      db.close();
    }
    // The server's access decisions are cached; a fresh page id would not be, but this one was
    // read above, so the grant is made known the way sharing does: through a new session read.
    await expect
      .poll(async () => (await api(commenter, "GET", `/api/pages/${id}/discussion`)).status, {
        timeout: 20_000,
      })
      .toBe(200);
    await expect
      .poll(async () => (await anchorOnWord(commenter, id, "brown")).start, { timeout: 20_000 })
      .toBeTruthy();

    const anchor = await anchorOnWord(commenter, id, "brown");
    const made = await api(commenter, "POST", `/api/pages/${id}/threads`, {
      anchor,
      quote: "brown",
      body: '<img src=x onerror="window.__pwned=1"> look',
    });
    expect(made.status).toBe(201);

    await expect.poll(() => highlights(owner).count(), { timeout: 10_000 }).toBe(1);
    const covered = () =>
      owner.evaluate(() => {
        const mark = document
          .querySelector(".pgw-discussion-layer .pgw-hl-comment")!
          .getBoundingClientRect();
        const range = document.createRange();
        const text = Array.from(document.querySelectorAll('[data-testid="page-editor"] span')).find(
          (s) => s.textContent?.includes("brown"),
        )!.firstChild!;
        const at = text.textContent!.indexOf("brown");
        range.setStart(text, at);
        range.setEnd(text, at + 5);
        const word = range.getBoundingClientRect();
        return Math.abs(mark.left - word.left) < 2 && Math.abs(mark.width - word.width) < 2;
      });
    await expect.poll(covered).toBe(true);

    await owner.getByText("The quick brown fox").click();
    await owner.keyboard.press("Home");
    await owner.keyboard.type("Look: ");
    await expect.poll(covered).toBe(true);
    expect(await owner.evaluate(() => (window as { __pwned?: number }).__pwned)).toBeUndefined();
  });

  it("offers a commenter the Comment toolbar on the locked page, and marks the passage pending", async () => {
    const url = owner.url();
    await commenter.goto(url);
    await commenter.getByTestId("page-editor-ready").waitFor();
    await expect.poll(() => highlights(commenter).count(), { timeout: 10_000 }).toBe(1);
    await commenter.evaluate(() => {
      const text = Array.from(document.querySelectorAll('[data-testid="page-editor"] span')).find(
        (s) => s.textContent?.includes("quick"),
      )!.firstChild!;
      const at = text.textContent!.indexOf("quick");
      const range = document.createRange();
      range.setStart(text, at);
      range.setEnd(text, at + 5);
      const selection = window.getSelection()!;
      selection.removeAllRanges();
      selection.addRange(range);
    });
    const toolbar = commenter.getByRole("toolbar", { name: "Comment" });
    await toolbar.getByRole("button", { name: "Comment" }).click();
    await expect.poll(() => commenter.locator(".pgw-hl-pending").count()).toBeGreaterThan(0);
    await expect.poll(() => toolbar.count()).toBe(0);
  });
});
