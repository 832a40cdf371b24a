import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import * as Y from "yjs";
import {
  clickWord,
  selectWords,
  startCommentingPair,
  type CommentingPair,
} from "../collab/commentingPair.js";
import { editor, newPage } from "../editor/editorSession.js";
import type { RunningServer } from "../support/server.js";
import { api } from "../support/pageApi.js";
import { pageOfBlocks, postThreads } from "../collab/blockPage.js";

// The discussion answers are read deep inside; their shapes are the server tests' to check.
// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Answer = any;

/**
 * An anchor on a word of the page's first paragraph, made from the server's copy of the page;
 * throws while that copy does not hold the word.
 */
async function anchorOnWord(page: Page, pageId: string, word: string) {
  const answer = await api<Answer>(page, "POST", `/api/sync/${pageId}`, {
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
  const found = text.indexOf(word);
  // Typing reaches the server a moment later: callers poll this until the word is there.
  if (found < 0) throw new Error(`"${word}" is not in the server's copy of the page yet`);
  // The run's property entry comes before its characters.
  const at = 1 + found;
  const position = (index: number, assoc: number) =>
    Y.relativePositionToJSON(Y.createRelativePositionFromTypeIndex(paragraph, index, assoc));
  return { start: position(at, 0), end: position(at + word.length, -1) };
}

/** Waits until the server's copy of the page holds the word. */
async function untilOnServer(page: Page, pageId: string, word: string) {
  await expect.poll(async () => (await anchorOnWord(page, pageId, word)).start).toBeTruthy();
}

const highlights = (page: Page) =>
  page.locator(".pgw-discussion-layer .pgw-hl-comment:not(.pgw-hl-pending)");
/** Where the first comment mark and a word of the editor's text are drawn, read together; null while either is missing. */
function commentMarkAndWord(page: Page, word: string) {
  return page.evaluate((word) => {
    const mark = document.querySelector(".pgw-discussion-layer .pgw-hl-comment");
    const text = Array.from(document.querySelectorAll('[data-testid="page-editor"] span')).find(
      (s) => s.textContent?.includes(word),
    )?.firstChild;
    if (!mark || !text) return null;
    const range = document.createRange();
    const at = text.textContent!.indexOf(word);
    range.setStart(text, at);
    range.setEnd(text, at + word.length);
    const box = (rect: DOMRect) => ({ left: rect.left, top: rect.top, width: rect.width });
    return { mark: box(mark.getBoundingClientRect()), word: box(range.getBoundingClientRect()) };
  }, word);
}

/** The selected card of the comments panel. */
const card = (page: Page) => page.locator('[data-testid="discussion-card"][aria-current="true"]');

describe("comments through the real server", () => {
  let pair: CommentingPair;
  let server: RunningServer;
  let owner: Page;
  let commenter: Page;
  let pageId: string;

  beforeAll(async () => {
    pair = await startCommentingPair();
    ({ server, owner, commenter } = pair);
  });
  const grantComment = (id: string) => pair.grantComment(id);
  const openForCommenter = (id: string) => pair.openForCommenter(id);

  afterAll(async () => {
    await pair?.close();
  });

  it("shows another person's thread live and keeps it on its word while text is typed before it", async () => {
    const id = (pageId = await newPage(owner));
    await editor(owner).click();
    await owner.keyboard.type("The quick brown fox");
    await expect
      .poll(async () => (await api<Answer>(owner, "GET", `/api/pages/${id}/discussion`)).status)
      .toBe(200);
    await grantComment(id);
    await untilOnServer(commenter, id, "brown");

    const anchor = await anchorOnWord(commenter, id, "brown");
    const made = await api<Answer>(commenter, "POST", `/api/pages/${id}/threads`, {
      anchor,
      quote: "brown",
      body: '<img src=x onerror="window.__pwned=1"> look',
    });
    expect(made.status).toBe(201);

    await expect.poll(() => highlights(owner).count()).toBe(1);
    const covered = async () => {
      const boxes = await commentMarkAndWord(owner, "brown");
      return (
        boxes !== null &&
        Math.abs(boxes.mark.left - boxes.word.left) < 2 &&
        Math.abs(boxes.mark.width - boxes.word.width) < 2
      );
    };
    await expect.poll(covered).toBe(true);

    await owner.getByText("The quick brown fox").click();
    await owner.keyboard.press("Home");
    await owner.keyboard.type("Look: ");
    await expect.poll(covered).toBe(true);
    expect(await owner.evaluate(() => (window as { __pwned?: number }).__pwned)).toBeUndefined();
  });

  it("offers a commenter the Comment toolbar on the locked page and sends the comment from its composer", async () => {
    const url = owner.url();
    await commenter.goto(url);
    await commenter.getByTestId("page-editor-ready").waitFor();
    await expect.poll(() => highlights(commenter).count()).toBe(1);
    await selectWords(commenter, "quick");
    const toolbar = commenter.getByRole("toolbar", { name: "Comment" });
    await toolbar.getByRole("button", { name: "Comment" }).click();
    await expect.poll(() => commenter.locator(".pgw-hl-pending").count()).toBeGreaterThan(0);
    await expect.poll(() => toolbar.count()).toBe(0);

    const composer = commenter.getByRole("textbox", { name: "Add a comment…" });
    await expect.poll(() => composer.evaluate((e) => e === document.activeElement)).toBe(true);
    await commenter.keyboard.type("Needs a source");
    await commenter.keyboard.press("Enter");
    await card(commenter).getByText("Needs a source").waitFor();
    await expect.poll(() => commenter.locator(".pgw-hl-pending").count()).toBe(0);
    await expect.poll(() => highlights(owner).count()).toBe(2);
  });

  it("lets the owner open the thread from its passage and reply, and the reply reaches the commenter live", async () => {
    await clickWord(owner, "quick");
    await card(owner).getByText("Needs a source").waitFor();
    expect(await card(owner).getByText("Cora Commenter").count()).toBe(1);
    await card(owner).getByRole("textbox", { name: "Reply…" }).fill("Added one");
    await card(owner).getByTestId("reply-composer-send").click();
    await card(commenter).getByText("Added one").waitFor({ timeout: 10_000 });
    await expect.poll(() => card(commenter).getByTestId("thread-comment").count()).toBe(2);
  });

  it("opens a page's address that names a thread with that thread in focus", async () => {
    const answer = await api<Answer>(commenter, "GET", `/api/pages/${pageId}/discussion`);
    const thread = (answer.body.threads as Answer[]).find((t) =>
      (t.comments as Answer[]).some((c) => String(c.body).includes("Needs a source")),
    );
    await commenter.goto(`${server.url}/p/${pageId}?comment=${thread.id as string}`);
    await commenter.getByTestId("page-editor-ready").waitFor();
    await card(commenter).getByText("Needs a source").waitFor();
    expect(await card(commenter).count()).toBe(1);
  });

  it("opens the shorter of two overlapping comments, and shows a hostile body as text", async () => {
    await selectWords(owner, "quick brown fox");
    await owner.getByTestId("toolbar-comment").click();
    await owner.getByRole("textbox", { name: "Add a comment…" }).fill("The whole phrase");
    await owner.getByRole("textbox", { name: "Add a comment…" }).press("Enter");
    // The new thread is chosen once the server made it; only then may a click choose another.
    await card(owner).getByText("The whole phrase").waitFor();
    await expect.poll(() => highlights(owner).count()).toBe(3);

    await clickWord(owner, "brown");
    await card(owner)
      .locator("blockquote", { hasText: /^brown$/ })
      .waitFor();
    await card(owner).getByText('<img src=x onerror="window.__pwned=1"> look').waitFor();
    expect(await card(owner).locator("img").count()).toBe(0);
    await clickWord(owner, "fox");
    await card(owner).getByText("The whole phrase").waitFor();
    expect(await owner.evaluate(() => (window as { __pwned?: number }).__pwned)).toBeUndefined();
  });

  it("mentions one of the page's people from '@' and asks the server to tell them", async () => {
    const cora = (await api<Answer>(commenter, "GET", "/api/auth/get-session")).body.user;
    // The page's members come from sharing, which this server does not answer yet.
    await owner.route("**/api/pages/*/members", (route) =>
      route.fulfill({
        json: {
          owner: null,
          members: [{ id: cora.id, name: "Cora Commenter", handle: "cora", role: "comment" }],
          myRole: "owner",
        },
      }),
    );
    await owner.reload();
    await owner.getByTestId("page-editor-ready").waitFor();
    await owner.getByText("The quick brown fox").click();
    await owner.keyboard.press("End");
    const mention = owner.waitForResponse(
      (r) => r.url().endsWith("/mentions") && r.request().method() === "POST",
    );
    await owner.keyboard.type(" @Co");
    const menu = owner.getByRole("listbox", { name: "Mention someone" });
    await menu.getByRole("option", { name: /Cora Commenter/ }).waitFor();
    await owner.keyboard.press("Enter");
    const answer = await mention;
    expect(answer.status()).toBe(204);
    expect(answer.request().postDataJSON()).toEqual({ userIds: [cora.id] });
    await owner.locator(`.pgw-mention[data-user-id="${cora.id}"]`).waitFor();
    expect(await owner.locator(".pgw-mention").textContent()).toBe("@Cora Commenter");
    await owner.unroute("**/api/pages/*/members");
  });

  it("blocks the commenter from her comment: asked first, then her comments collapse", async () => {
    await clickWord(owner, "quick");
    await card(owner).getByRole("button", { name: "Comment actions" }).first().click();
    await owner.getByRole("menuitem", { name: "Block Cora Commenter" }).click();
    await expect
      .poll(() => owner.getByTestId("dialog-title").textContent())
      .toBe("Block Cora Commenter?");
    await owner.getByTestId("dialog-confirm").click();
    await owner.getByText("Cora Commenter is blocked").waitFor();
    await card(owner).getByText("Comment from a blocked user").waitFor();
    const blocks = (await api<Answer>(owner, "GET", "/api/blocks")).body.blocks as { id: string }[];
    expect(blocks.map((b) => b.id)).toHaveLength(1);
  });

  it("reports a shared page from its actions, leaves blank details out, and says when too many were sent", async () => {
    const sent: unknown[] = [];
    commenter.on("request", (r) => {
      if (r.url().endsWith("/api/reports")) sent.push(r.postDataJSON());
    });
    const reportPage = async () => {
      await commenter.getByRole("button", { name: "Page actions" }).click();
      await commenter.getByRole("menuitem", { name: "Report page" }).click();
      const dialog = commenter.getByTestId("report-dialog");
      await dialog.getByRole("radio", { name: "Spam or scam" }).check();
      await dialog.getByPlaceholder("Details (optional)").fill("   ");
      await dialog.getByRole("button", { name: "Send report" }).click();
      return dialog;
    };
    const dialog = await reportPage();
    await dialog.getByText("Thanks for reporting").waitFor();
    expect(sent[0]).toEqual({ targetType: "page", targetId: pageId, reason: "spam" });
    await dialog.getByRole("button", { name: "Done" }).click();

    for (let n = 1; n < 10; n++) {
      const answer = await api<Answer>(commenter, "POST", "/api/reports", {
        targetType: "page",
        targetId: pageId,
        reason: "other",
      });
      expect(answer.status).toBe(204);
    }
    const refused = await reportPage();
    await refused.getByText("Too many reports. Try again later.").waitFor();
    await refused.getByRole("button", { name: "Cancel" }).click();
  });

  it("draws other people's names and suggestion texts as text, in the flag and in the thread", async () => {
    const hostile = '<img src=x onerror="window.__pwned=1">';
    const id = await newPage(owner);
    await editor(owner).click();
    await owner.keyboard.type("Alpha beta gamma delta epsilon zeta eta theta");
    await untilOnServer(owner, id, "theta");
    const at = "2026-12-01T00:00:00.000Z";
    // The answer is made once, before the route is set: a handler still waiting for it when the
    // route is taken away at the end would answer a request already sent on to the server.
    const [thetaAnchor, alphaAnchor] = [
      await anchorOnWord(owner, id, "theta"),
      await anchorOnWord(owner, id, "Alpha"),
    ];
    await owner.route(`**/api/pages/${id}/discussion`, (route) =>
      route.fulfill({
        json: {
          threads: [
            {
              id: "t-hostile",
              pageId: id,
              authorId: "x",
              anchor: thetaAnchor,
              quote: "theta",
              createdAt: at,
              comments: [{ id: "c-hostile", authorId: "x", body: "hello", createdAt: at }],
            },
          ],
          suggestions: [
            {
              id: "s-hostile",
              pageId: id,
              authorId: "x",
              kind: "insert",
              anchor: alphaAnchor,
              quote: "",
              text: hostile,
              status: "open",
              createdAt: at,
            },
          ],
          users: { x: { name: hostile } },
          myRole: "owner",
        },
      }),
    );
    await owner.reload();
    await owner.getByTestId("page-editor-ready").waitFor();
    const flag = owner.locator(".pgw-discussion-layer .pgw-sugg-flag");
    await flag.waitFor();
    expect(await flag.textContent()).toBe(hostile);
    expect(await flag.getAttribute("title")).toBe(`${hostile}: add “${hostile}”`);
    await clickWord(owner, "theta");
    await card(owner).getByText(hostile).waitFor();
    expect(
      await owner.locator(".pgw-discussion-layer img, [data-testid=discussion-card] img").count(),
    ).toBe(0);
    expect(await owner.evaluate(() => (window as { __pwned?: number }).__pwned)).toBeUndefined();
    await owner.unroute(`**/api/pages/${id}/discussion`);
  });

  it("opens the comment composer from the right-click menu's Comment on a selection", async () => {
    await selectWords(owner, "zeta");
    // The editor takes the selection up a moment after the page's: its toolbar says it has.
    await owner.getByTestId("toolbar-comment").waitFor();
    const box = await owner.evaluate(() => {
      const rect = window.getSelection()!.getRangeAt(0).getBoundingClientRect();
      return { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 };
    });
    await owner.mouse.click(box.x, box.y, { button: "right" });
    await owner.getByTestId("editor-context-menu-comment").click();
    await owner.getByRole("textbox", { name: "Add a comment…" }).waitFor();
    expect(await owner.getByTestId("new-comment-card").locator("blockquote").textContent()).toBe(
      "zeta",
    );
    await expect.poll(() => owner.locator(".pgw-hl-pending").count()).toBeGreaterThan(0);
  });

  it("lists the page's comments in a panel at the side of a wide pane and in a sheet on a narrow one", async () => {
    await owner.goto(`${server.url}/p/${pageId}`);
    await owner.getByTestId("page-editor-ready").waitFor();
    const button = owner.getByTestId("comments-button");
    await expect.poll(() => button.getAttribute("aria-label")).toMatch(/^Comments, \d+ open$/);
    const open = Number((await button.getAttribute("aria-label"))!.match(/\d+/)![0]);
    await button.click();
    const panel = owner.locator('aside[data-testid="comments-panel"]');
    await panel.waitFor();
    expect(Math.round((await panel.boundingBox())!.width)).toBe(320);
    await expect.poll(() => panel.getByTestId("discussion-card").count()).toBe(open);

    const composer = panel.getByRole("textbox", { name: "Comment on this page…" });
    await composer.fill("A note on the whole page");
    await composer.press("Enter");
    const pageCard = card(owner).filter({ hasText: "A note on the whole page" });
    await pageCard.getByText("On the page").waitFor();
    await expect.poll(() => button.getAttribute("aria-label")).toBe(`Comments, ${open + 1} open`);
    await pageCard.getByRole("button", { name: "Resolve" }).click();
    await expect.poll(() => button.getAttribute("aria-label")).toBe(`Comments, ${open} open`);
    await panel.getByRole("tab", { name: "Resolved" }).click();
    const resolved = panel
      .getByTestId("discussion-card")
      .filter({ hasText: "A note on the whole page" });
    await resolved.getByText("Resolved by You").waitFor();

    // A narrow window lays the panes out anew, so the panel is opened again there.
    await owner.setViewportSize({ width: 700, height: 800 });
    await expect.poll(() => button.getAttribute("aria-pressed")).toBe("false");
    await button.click();
    const sheet = owner.getByTestId("comments-sheet");
    await sheet.waitFor();
    expect(await panel.count()).toBe(0);
    await expect.poll(async () => Math.round((await sheet.boundingBox())!.height)).toBe(600);
    await sheet.getByRole("button", { name: "Close comments" }).click();
    await expect.poll(() => sheet.count()).toBe(0);
    await owner.setViewportSize({ width: 1280, height: 720 });
  });

  it("places two comments on one line in the margin, and keeps the selected one level with its line", async () => {
    await owner.setViewportSize({ width: 1400, height: 800 });
    const id = await newPage(owner);
    await editor(owner).click();
    await owner.keyboard.type("One line with two notes on it");
    await untilOnServer(owner, id, "notes");
    for (const [word, body] of [
      ["line", "First on the line"],
      ["notes", "Second on the line"],
    ]) {
      const anchor = await anchorOnWord(owner, id, word!);
      const made = await api<Answer>(owner, "POST", `/api/pages/${id}/threads`, {
        anchor,
        quote: word,
        body,
      });
      expect(made.status).toBe(201);
    }
    const margin = owner.getByTestId("comments-margin");
    const slot = (text: string) => margin.locator("[data-margin-id]", { hasText: text });
    await expect
      .poll(() => margin.locator("[data-margin-id]").count(), { timeout: 10_000 })
      .toBe(2);
    const boxes = async () => {
      const [first, second] = await Promise.all([
        slot("First on the line").boundingBox(),
        slot("Second on the line").boundingBox(),
      ]);
      return { first: first!, second: second! };
    };
    // The cards settle once measured; then the second sits 8 below the first.
    await expect
      .poll(async () => {
        const { first, second } = await boxes();
        return Math.round(second.y - (first.y + first.height));
      })
      .toBe(8);
    const lineTop = (await boxes()).first.y;

    await slot("Second on the line").getByText("Second on the line").click();
    await expect
      .poll(async () => {
        const { first, second } = await boxes();
        return [Math.round(second.y - lineTop), Math.round(second.y - (first.y + first.height))];
      })
      .toEqual([0, 8]);
    await owner.setViewportSize({ width: 1280, height: 720 });
  });

  it("keeps a comment on its words when Enter at the start of their paragraph pushes them down", async () => {
    const id = await newPage(owner);
    await editor(owner).click();
    await owner.keyboard.type("Tides turn twice a day");
    await untilOnServer(owner, id, "twice");
    const made = await api<Answer>(owner, "POST", `/api/pages/${id}/threads`, {
      anchor: await anchorOnWord(owner, id, "twice"),
      quote: "twice",
      body: "how often?",
    });
    expect(made.status).toBe(201);
    const onWord = async () => {
      const boxes = await commentMarkAndWord(owner, "twice");
      return (
        boxes !== null &&
        Math.abs(boxes.mark.left - boxes.word.left) < 2 &&
        Math.abs(boxes.mark.top - boxes.word.top) < 4
      );
    };
    await expect.poll(onWord).toBe(true);

    await owner.getByText("Tides turn twice a day").click();
    await owner.keyboard.press("Home");
    await owner.keyboard.press("Enter");
    await owner.keyboard.press("Enter");
    await expect.poll(onWord).toBe(true);
    await expect.poll(() => highlights(owner).count()).toBe(1);
  });

  it("draws a far block's comment where its word is once the block scrolls into view, after the page above it changed", async () => {
    await owner.setViewportSize({ width: 1400, height: 800 });
    const { id, anchors } = await pageOfBlocks(owner, 160, 2, 150);
    await postThreads(owner, id, anchors);
    /**
     * Brings paragraph `n` into view and answers how far its highlight stands from its word
     * "Block" and whether a margin card stands beside that line; null while no highlight does.
     */
    const offsetsAt = (n: number) =>
      owner.evaluate((index) => {
        const block = Array.from(
          document.querySelectorAll<HTMLElement>('[data-testid="page-editor"] > *'),
        ).find((element) => element.textContent?.startsWith(`Block ${index} of`));
        if (!block) return null;
        block.scrollIntoView({ block: "center" });
        const text = document.createTreeWalker(block, NodeFilter.SHOW_TEXT).nextNode()!;
        const range = document.createRange();
        range.setStart(text, 0);
        range.setEnd(text, "Block".length);
        const word = range.getBoundingClientRect();
        const mark = Array.from(
          document.querySelectorAll(".pgw-discussion-layer .pgw-hl-comment"),
        ).find((element) => Math.abs(element.getBoundingClientRect().top - word.top) < 1);
        if (!mark) return null;
        const box = mark.getBoundingClientRect();
        const card = Array.from(
          document.querySelectorAll('[data-testid="comments-margin"] [data-margin-id]'),
        ).some((element) => Math.abs(element.getBoundingClientRect().top - word.top) < 24);
        return {
          mark: [Math.round(box.left - word.left), Math.round(box.width - word.width)],
          card,
        };
      }, n);
    const atWord = { mark: [0, 0], card: true };
    await expect.poll(() => offsetsAt(0)).toEqual(atWord);
    await expect.poll(() => offsetsAt(150)).toEqual(atWord);

    // Lines added at the top move the far paragraph while it is out of view.
    await offsetsAt(0);
    await editor(owner).getByText("Block 1 of the page.").click();
    await owner.keyboard.press("End");
    for (let line = 0; line < 12; line++) await owner.keyboard.press("Enter");
    await expect.poll(() => offsetsAt(150)).toEqual(atWord);
    await expect.poll(() => offsetsAt(0)).toEqual(atWord);
    await owner.setViewportSize({ width: 1280, height: 720 });
  });

  it("accepts a suggestion into the page, and says when another no longer fits the text", async () => {
    const id = await newPage(owner);
    await editor(owner).click();
    await owner.keyboard.type("The quick brown fox");
    await untilOnServer(owner, id, "fox");
    const suggest = async (word: string, text: string) => {
      const anchor = await anchorOnWord(owner, id, word);
      const made = await api<Answer>(owner, "POST", `/api/pages/${id}/suggestions`, {
        kind: "replace",
        anchor,
        quote: word,
        text,
      });
      expect(made.status).toBe(201);
    };
    await suggest("quick", "slow");
    const button = owner.getByTestId("comments-button");
    await expect.poll(() => button.getAttribute("aria-label")).toBe("Comments, 1 open");
    await button.click();
    const panel = owner.getByTestId("comments-panel");
    await panel.getByLabel("Replace “quick” with “slow”").waitFor();
    expect(await panel.getByRole("button", { name: /^Accept all/ }).count()).toBe(0);
    await panel.getByRole("button", { name: "Accept", exact: true }).click();
    await owner.getByText("The slow brown fox").waitFor();
    await expect.poll(() => button.getAttribute("aria-label")).toBe("Comments");

    await suggest("brown", "red");
    await suggest("fox", "cat");
    await panel.getByRole("button", { name: "Accept all 2 suggestions" }).waitFor();
    await owner.getByText("The slow brown fox").click();
    await owner.keyboard.press("End");
    await owner.keyboard.press("Backspace");
    await owner.keyboard.type("x");
    await panel.getByRole("button", { name: "Accept all 2 suggestions" }).click();
    await owner
      .getByText("This suggestion no longer fits the text. Reject it or edit by hand.")
      .waitFor();
    await owner.getByText("The slow red fox").waitFor();
  });

  it("turns a commenter's typing into one suggestion the owner sees update, accepts, and that survives a reopen", async () => {
    // The owner blocked her above; her suggestions would show collapsed.
    const commenterId = (await api<Answer>(commenter, "GET", "/api/auth/get-session")).body.user
      .id as string;
    await api<Answer>(owner, "DELETE", `/api/blocks/${commenterId}`);
    await owner.reload();
    const id = await newPage(owner);
    await editor(owner).click();
    await owner.keyboard.type("Alpha beta gamma");
    await untilOnServer(owner, id, "gamma");
    await grantComment(id);
    const openSuggestions = async () =>
      (
        (await api<Answer>(owner, "GET", `/api/pages/${id}/discussion`)).body
          .suggestions as Answer[]
      )
        .filter((s) => s.status === "open")
        .map((s) => s.text as string);

    await openForCommenter(id);
    const toggle = commenter.getByTestId("suggest-switch");
    expect(await toggle.getAttribute("aria-checked")).toBe("true");
    expect(await toggle.isDisabled()).toBe(true);
    expect(await toggle.getAttribute("title")).toBe("Your edits are suggestions");

    await clickWord(commenter, "gamma");
    await commenter.keyboard.press("End");
    await commenter.keyboard.type(" delta");
    await expect.poll(() => commenter.locator(".pgw-hl-ins").count()).toBeGreaterThan(0);
    await expect.poll(openSuggestions).toEqual([" delta"]);
    await commenter.keyboard.type(" epsilon");
    await expect.poll(openSuggestions).toEqual([" delta epsilon"]);
    // The owner's page stays as it was, and shows the one suggestion.
    expect(await owner.getByText("Alpha beta gamma", { exact: true }).count()).toBe(1);
    const button = owner.getByTestId("comments-button");
    await expect.poll(() => button.getAttribute("aria-label")).toBe("Comments, 1 open");

    // Reopened, the suggestion is replayed into the commenter's text and Undo cannot take it.
    await commenter.reload();
    await commenter.getByText("Alpha beta gamma delta epsilon").waitFor({ timeout: 20_000 });
    await editor(commenter).focus();
    await commenter.keyboard.press("ControlOrMeta+z");
    await commenter.getByText("Alpha beta gamma delta epsilon").waitFor();
    expect(await openSuggestions()).toEqual([" delta epsilon"]);

    // More typing while the owner accepts is carried on, not lost.
    const panel = owner.getByTestId("comments-panel");
    // The panel stays open from page to page.
    if (!(await panel.isVisible())) await button.click();
    await panel.getByLabel("Add: “delta epsilon”").waitFor();
    await commenter.keyboard.press("ControlOrMeta+Home");
    await commenter.keyboard.type("Zeta ");
    await panel.getByRole("button", { name: "Accept", exact: true }).click();
    await owner.getByText("Alpha beta gamma delta epsilon").waitFor({ timeout: 20_000 });
    await expect.poll(openSuggestions).toContain("Zeta ");
    await commenter.getByText(/^Zeta Alpha beta gamma delta epsilon/).waitFor();
    expect(await owner.getByText(/^Zeta /).count()).toBe(0);
  });

  it("accepting a suggestion while its author goes on typing in it applies what the owner saw, and her next typing goes where she was", async () => {
    const id = await newPage(owner);
    await editor(owner).click();
    await owner.keyboard.type("One two three");
    await untilOnServer(owner, id, "three");
    await grantComment(id);
    const suggestions = async () =>
      (
        (await api<Answer>(owner, "GET", `/api/pages/${id}/discussion`)).body
          .suggestions as Answer[]
      ).map((s) => `${s.status as string}:${s.text as string}`);

    await openForCommenter(id);
    const toggle = commenter.getByTestId("suggest-switch");
    await expect.poll(() => toggle.getAttribute("aria-checked")).toBe("true");
    await clickWord(commenter, "three");
    await commenter.keyboard.press("End");
    await commenter.keyboard.type(" four");
    await expect.poll(suggestions).toEqual(["open: four"]);
    const panel = owner.getByTestId("comments-panel");
    if (!(await panel.isVisible())) await owner.getByTestId("comments-button").click();
    await panel.getByLabel("Add: “four”").waitFor();

    // The commenter's next change of her suggestion is held back until the owner has accepted it.
    let release = () => {};
    const held = new Promise<void>((resolve) => {
      void commenter.route("**/api/suggestions/*", async (route) => {
        if (route.request().method() !== "PATCH") return route.continue();
        resolve();
        await new Promise<void>((go) => (release = go));
        await route.continue();
      });
    });
    await commenter.keyboard.type(" five");
    await held;
    await panel.getByRole("button", { name: "Accept", exact: true }).click();
    await owner.getByText("One two three four", { exact: true }).waitFor();
    await expect.poll(suggestions).toEqual(["accepted: four"]);
    release();

    // The owner's decision applied what the owner saw: her page shows that, and what she had
    // typed on in the suggestion does not come back as a suggestion of its own.
    await commenter.getByText("One two three four", { exact: true }).waitFor();
    await expect.poll(() => commenter.locator(".pgw-hl-ins").count()).toBe(0);
    await commenter.unroute("**/api/suggestions/*");
    // Her typing goes on where she was, as a new suggestion.
    await commenter.keyboard.type(" six");
    await expect.poll(suggestions).toEqual(["accepted: four", "open: six"]);
    await commenter.getByText("One two three four six", { exact: true }).waitFor();
    expect(await owner.getByText("One two three four", { exact: true }).count()).toBe(1);
  });
});
