import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  clickWord,
  doubleClickWord,
  dragAcross,
  selectedText,
  wordBox,
  startCommentingPair,
  type CommentingPair,
} from "../collab/commentingPair.js";
import { editor, newPage } from "../editor/editorSession.js";
import { api } from "../support/pageApi.js";

// The discussion answers are read deep inside; their shapes are the server tests' to check.
// eslint-disable-next-line @typescript-eslint/no-explicit-any
type Answer = any;

const SENTENCE = "The quick brown fox jumps over the lazy dog near the old barn.";

/** The editor's text, block by block. */
const pageText = (page: Page) =>
  editor(page).evaluate((root) => Array.from(root.children, (b) => b.textContent ?? "").join("\n"));

describe("suggestions between an owner and a commenter", () => {
  let pair: CommentingPair;
  let owner: Page;
  let commenter: Page;

  beforeAll(async () => {
    pair = await startCommentingPair();
    ({ owner, commenter } = pair);
  });
  afterAll(async () => {
    await pair?.close();
  });

  /** The page's suggestions on the server, as "status:label" of their change. */
  const suggestionsOf = async (id: string) =>
    (
      (await api<Answer>(owner, "GET", `/api/pages/${id}/discussion`)).body.suggestions as Answer[]
    ).map(
      (s) => `${s.status as string}:${s.kind as string}:${s.quote as string}>${s.text as string}`,
    );

  /** A page of the owner's holding the sentence, open for the commenter in suggesting mode. */
  async function sharedSentence(): Promise<string> {
    const id = await newPage(owner);
    await editor(owner).click();
    await owner.keyboard.type(SENTENCE);
    await expect
      .poll(async () => {
        const answer = await api<Answer>(owner, "GET", `/api/pages/${id}/discussion`);
        return answer.status;
      })
      .toBe(200);
    await pair.grantComment(id);
    await pair.openForCommenter(id);
    await commenter.getByText(SENTENCE).waitFor();
    const toggle = commenter.getByTestId("suggest-switch");
    await expect.poll(() => toggle.getAttribute("aria-checked")).toBe("true");
    return id;
  }

  /** The commenter suggests " The end" after the sentence, and the server has it. */
  async function suggestEnding(id: string) {
    await doubleClickWord(commenter, "barn");
    await commenter.keyboard.press("ControlOrMeta+End");
    await commenter.keyboard.type(" The end");
    await expect.poll(() => suggestionsOf(id)).toEqual(["open:insert:> The end"]);
  }

  /** The owner presses Accept or Reject on the card of the suggestion that carries the label. */
  async function press(label: string, button: "Accept" | "Reject") {
    const panel = owner.getByTestId("comments-panel");
    if (!(await panel.isVisible())) await owner.getByTestId("comments-button").click();
    const card = panel
      .getByTestId("discussion-card")
      .filter({ has: owner.getByLabel(label, { exact: true }) });
    // The card is selected first; deciding then takes one press.
    await card.getByLabel(label, { exact: true }).click();
    await card.getByRole("button", { name: button, exact: true }).click();
    return card.getByRole("button", { name: button, exact: true });
  }
  /** The owner decides on the suggestion whose card carries the label, and sees it decided. */
  async function decide(label: string, button: "Accept" | "Reject") {
    const pressed = await press(label, button);
    await expect.poll(() => pressed.count()).toBe(0);
  }

  /** Both pages, and both again after a reload, read the text, and nothing is left open. */
  async function bothRead(id: string, text: string) {
    const state = async () => ({
      owner: await pageText(owner),
      commenter: await pageText(commenter),
      open: (await suggestionsOf(id)).filter((s) => s.startsWith("open:")),
    });
    const settled = { owner: text, commenter: text, open: [] };
    await expect.poll(state).toEqual(settled);
    for (const page of [owner, commenter]) {
      await page.reload();
      await page.getByTestId("page-editor-ready").waitFor();
    }
    await expect.poll(state).toEqual(settled);
  }

  const ACCEPTED = "The quick nimble brown fox jumps over the sleepy dog near the  barn. The end";

  it.each([
    { selection: "double-click", order: "insertion first" },
    { selection: "drag", order: "replacement first" },
  ])(
    "accepting a replacement made by $selection ($order) writes it once on both pages",
    async ({ selection, order }) => {
      const id = await sharedSentence();
      if (selection === "drag") await dragAcross(commenter, "lazy");
      else await doubleClickWord(commenter, "lazy");
      expect(await selectedText(commenter)).toBe("lazy");
      await commenter.keyboard.type("sleepy");
      await doubleClickWord(commenter, "quick");
      await commenter.keyboard.press("ArrowRight");
      await commenter.keyboard.type(" nimble");
      await doubleClickWord(commenter, "old");
      await commenter.keyboard.press("Backspace");
      await commenter.keyboard.press("ControlOrMeta+End");
      await commenter.keyboard.type(" The end");
      const replacement = "Replace “lazy” with “sleepy”";
      // The insertion's exact cut (" nimble" or "nimble ") is the diff's to choose.
      await expect
        .poll(async () => {
          const all = await suggestionsOf(id);
          return { count: all.length, others: all.filter((s) => !s.includes("nimble")).sort() };
        })
        .toEqual({
          count: 4,
          others: ["open:delete:old>", "open:insert:> The end", "open:replace:lazy>sleepy"],
        });

      const decisions =
        order === "insertion first"
          ? ["Add: “nimble”", replacement, "Delete: “old”", "Add: “The end”"]
          : [replacement, "Add: “The end”", "Delete: “old”", "Add: “nimble”"];
      for (const label of decisions) await decide(label, "Accept");
      await bothRead(id, ACCEPTED);
    },
  );

  it("a press below the text, then typing over a dragged word, makes one replacement after four decisions and a reload", async () => {
    const id = await sharedSentence();
    await doubleClickWord(commenter, "lazy");
    await commenter.keyboard.type("sleepy");
    await doubleClickWord(commenter, "quick");
    await commenter.keyboard.press("ArrowRight");
    await commenter.keyboard.type(" nimble");
    await doubleClickWord(commenter, "old");
    await commenter.keyboard.press("Backspace");
    await commenter.keyboard.press("ControlOrMeta+End");
    await commenter.keyboard.type(" The end");
    await expect.poll(async () => (await suggestionsOf(id)).length).toBe(4);
    await decide("Replace “lazy” with “sleepy”", "Accept");
    await decide("Add: “The end”", "Reject");
    await decide("Delete: “old”", "Accept");
    await decide("Add: “nimble”", "Reject");
    const text = "The quick brown fox jumps over the sleepy dog near the  barn.";
    await expect.poll(() => pageText(commenter)).toBe(text);
    await commenter.reload();
    await pair.openForCommenter(id);
    await expect.poll(() => pageText(commenter)).toBe(text);
    // Where a person clicks to bring the caret to the page: the blank space under its text.
    const line = await wordBox(commenter, "barn");
    await commenter.mouse.click(line.left, line.top + line.height * 3);
    await dragAcross(commenter, "barn");
    await commenter.keyboard.type("shed");
    await expect
      .poll(async () => (await suggestionsOf(id)).filter((s) => s.startsWith("open:")))
      .toEqual(["open:replace:barn>shed"]);
    // Her page holds her replacement and nothing more, so nothing more is suggested.
    expect(await pageText(commenter)).toBe(text.replace("barn", "shed"));
  });

  it("typing over a dragged selection while a late answer of the discussion arrives makes one replacement", async () => {
    const id = await sharedSentence();
    // One read of the discussion is answered as the server had it, but only once let go.
    let release = () => {};
    const released = new Promise<void>((go) => (release = go));
    let reading = () => {};
    const read = new Promise<void>((started) => (reading = started));
    let answered = 0;
    let held = false;
    await commenter.route(`**/api/pages/${id}/discussion`, async (route) => {
      const response = await route.fetch();
      if (!held) {
        held = true;
        reading();
        await released;
      }
      await route.fulfill({ response });
      answered++;
    });
    // The owner's comment makes the commenter's page read the discussion.
    await api(owner, "POST", `/api/pages/${id}/threads`, { anchor: null, quote: "", body: "Hi" });
    await read;
    // Her suggestion is made while that answer is on its way, and so is missing from it.
    await suggestEnding(id);
    await dragAcross(commenter, "barn");
    release();
    await expect.poll(() => answered).toBeGreaterThan(1);
    await commenter.keyboard.type("shed");
    const expected = ["open:insert:> The end", "open:replace:barn>shed"];
    await expect.poll(async () => (await suggestionsOf(id)).sort()).toEqual(expected);
    expect(await pageText(commenter)).toBe(`${SENTENCE.replace("barn", "shed")} The end`);
    await commenter.unroute(`**/api/pages/${id}/discussion`);
  });

  it.each([
    { decision: "Accept", status: "accepted", ending: " The end" },
    { decision: "Reject", status: "rejected", ending: "" },
  ] as const)(
    "typing over a dragged selection goes where it was selected after the owner's $decision meanwhile",
    async ({ decision, status, ending }) => {
      const id = await sharedSentence();
      await suggestEnding(id);
      await dragAcross(commenter, "barn");
      await decide("Add: “The end”", decision);
      // Her page no longer shows the ending as her change.
      await expect.poll(() => commenter.locator(".pgw-hl-ins").count()).toBe(0);
      // The decision is taken in after a moment of its own; she types once her word is selected.
      await expect
        .poll(() => commenter.evaluate(() => window.getSelection()?.toString()))
        .toBe("barn");
      await commenter.keyboard.type("shed");
      await expect
        .poll(async () => (await suggestionsOf(id)).sort())
        .toEqual([`${status}:insert:> The end`, "open:replace:barn>shed"].sort());
      expect(await pageText(commenter)).toBe(`${SENTENCE.replace("barn", "shed")}${ending}`);
      expect(await pageText(owner)).toBe(`${SENTENCE}${ending}`);
    },
  );

  it("hides the text caret while a block is selected in suggesting mode", async () => {
    await sharedSentence();
    await clickWord(commenter, "barn");
    const caret = () => editor(commenter).evaluate((input) => getComputedStyle(input).caretColor);
    const typing = await caret();
    expect(typing).not.toBe("rgba(0, 0, 0, 0)");
    await commenter.keyboard.press("Escape");
    await commenter.locator(".pgw-block-selected").waitFor();
    expect(await caret()).toBe("rgba(0, 0, 0, 0)");
    await commenter.keyboard.press("Enter");
    await expect.poll(caret).toBe(typing);
  });

  it("accepting again after the suggestion could not be closed writes its text once", async () => {
    const id = await sharedSentence();
    await suggestEnding(id);
    // The server refuses to close it once.
    let refused = false;
    await owner.route("**/api/suggestions/*", async (route) => {
      if (refused || route.request().method() !== "PATCH") return route.continue();
      refused = true;
      await route.fulfill({ status: 500, json: { message: "Try again" } });
    });
    const accept = await press("Add: “The end”", "Accept");
    await owner
      .getByText("The edit is in the page, but the suggestion could not be closed.")
      .waitFor();
    await expect.poll(() => pageText(owner)).toBe(`${SENTENCE} The end`);
    // Still open, it is accepted again.
    await accept.click();
    await expect.poll(() => suggestionsOf(id)).toEqual(["accepted:insert:> The end"]);
    await bothRead(id, `${SENTENCE} The end`);
    await owner.unroute("**/api/suggestions/*");
  });
});
