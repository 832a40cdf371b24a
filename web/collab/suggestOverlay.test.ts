// @vitest-environment node
import { $getRoot, $isElementNode, $isTextNode } from "lexical";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import * as Y from "yjs";
import { acceptSuggestions } from "./applySuggestion";
import {
  boundEditor,
  forkDocs,
  lineWithCaret,
  setBlocks,
  typeAtEnd,
  type BoundEditor,
} from "./docFixtures";
import { EMPTY_DISCUSSION, type EditorDiscussionData } from "./editorDiscussion";
import { diffDocs } from "./suggestionDiff";
import {
  CARRY_WAIT_MS,
  OVERLAY_MS,
  PUSH_IDLE_MS,
  PUSH_MAX_MS,
  registerSuggestOverlay,
  TOO_LONG_MESSAGE,
  type CarriedFork,
} from "./suggestOverlay";

function type(page: BoundEditor, text: string): void {
  page.editor.update(
    () => {
      const block = $getRoot().getFirstChild();
      const node = $isElementNode(block) ? block.getLastDescendant() : null;
      if ($isTextNode(node)) node.setTextContent(node.getTextContent() + text);
    },
    { discrete: true },
  );
}

function retype(page: BoundEditor, from: string, to: string): void {
  page.editor.update(
    () => {
      const block = $getRoot().getFirstChild();
      const node = $isElementNode(block) ? block.getFirstDescendant() : null;
      if ($isTextNode(node)) node.setTextContent(node.getTextContent().replace(from, to));
    },
    { discrete: true },
  );
}

const text = (page: BoundEditor) =>
  page.editor.getEditorState().read(() => $getRoot().getTextContent());

const data = (
  suggestions: EditorDiscussionData["suggestions"] = [],
  accepted: string[] = [],
): EditorDiscussionData => ({
  ...EMPTY_DISCUSSION,
  me: "u",
  loaded: true,
  suggestions,
  accepted,
});

function setup(
  options: {
    data?: EditorDiscussionData;
    carried?: CarriedFork | null;
    base?: BoundEditor;
    /** The client id of whoever wrote the page's text. */
    writer?: number;
  } = {},
) {
  const base = options.base ?? boundEditor();
  if (options.writer !== undefined) base.doc.clientID = options.writer;
  if (!options.base) setBlocks(base.editor, ["The fox"]);
  const fork = boundEditor(base.doc);
  // The page's changes reach the fork too, as the editor's bridge forwards them.
  base.doc.on("update", (update: Uint8Array) => Y.applyUpdate(fork.doc, update));
  const pushes: { adopted: string[]; drafts: { text: string }[]; decided: string[] }[] = [];
  const overlays: unknown[] = [];
  const messages: string[] = [];
  const overlay = registerSuggestOverlay(
    fork.editor,
    forkDocs(base, fork),
    options.data ?? data(),
    {
      onOverlay: (o) => overlays.push(o),
      onDrafts: (json) => pushes.push(JSON.parse(json)),
      onMessage: (m) => messages.push(m),
      carried: options.carried,
      hasFocus: () => true,
    },
  );
  return { base, fork, overlay, pushes, overlays, messages };
}

describe("registerSuggestOverlay", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("marks within 120 ms and pushes 900 ms after the last edit, at most 4 s into typing", async () => {
    const { fork, pushes, overlays } = setup();
    await vi.advanceTimersByTimeAsync(0);
    type(fork, " j");
    await vi.advanceTimersByTimeAsync(OVERLAY_MS - 1);
    expect(overlays).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(overlays).toHaveLength(1);
    // A keystroke every half second never leaves 900 ms of quiet.
    for (let t = 500; t < PUSH_MAX_MS; t += 500) {
      await vi.advanceTimersByTimeAsync(500 - (t === 500 ? OVERLAY_MS : 0));
      type(fork, "u");
    }
    expect(pushes).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(500);
    expect(pushes).toHaveLength(1);
    type(fork, "mps");
    await vi.advanceTimersByTimeAsync(PUSH_IDLE_MS - 1);
    expect(pushes).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(pushes.map((p) => p.drafts.map((d) => d.text))).toEqual([
      [" juuuuuuu"],
      [" juuuuuuumps"],
    ]);
  });

  it("pushes no drafts once the typing is undone", async () => {
    const { fork, pushes } = setup();
    await vi.advanceTimersByTimeAsync(0);
    type(fork, "es");
    await vi.advanceTimersByTimeAsync(PUSH_IDLE_MS);
    fork.handle.undoManager.undo();
    await vi.advanceTimersByTimeAsync(PUSH_IDLE_MS);
    expect(pushes.map((p) => p.drafts.length)).toEqual([1, 0]);
  });

  it("tells once, and keeps in the fork, a change too long to suggest", async () => {
    const { fork, pushes, messages } = setup();
    await vi.advanceTimersByTimeAsync(0);
    type(fork, ` ${"long ".repeat(1001)}`);
    await vi.advanceTimersByTimeAsync(PUSH_IDLE_MS);
    type(fork, "er");
    await vi.advanceTimersByTimeAsync(PUSH_IDLE_MS);
    expect(messages).toEqual([TOO_LONG_MESSAGE]);
    expect(pushes.map((p) => p.drafts.length)).toEqual([0]);
    expect(text(fork)).toContain("long er");
  });

  it("replays the user's open suggestions out of reach of Undo, and carries unsent typing", async () => {
    const first = setup();
    await vi.advanceTimersByTimeAsync(0);
    type(first.fork, " ran");
    const [draft] = diffDocs(first.base.doc, first.fork.doc);
    const stored = { id: "s1", authorId: "u", author: "Me", ...draft! };
    first.overlay.setData(data([stored]));
    await vi.advanceTimersByTimeAsync(PUSH_IDLE_MS);
    // Unsent typing when the fork ends goes to the next fork with what it continues.
    type(first.fork, " far");
    const carried = first.overlay.dispose();

    const next = setup({ data: data([stored]), carried, base: first.base });
    await vi.advanceTimersByTimeAsync(0);
    expect(text(next.fork)).toBe("The fox ran far");
    expect(next.fork.handle.undoManager.undoStack).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(PUSH_IDLE_MS);
    expect(next.pushes.at(-1)).toMatchObject({ adopted: ["s1"], drafts: [{ text: " ran far" }] });
    // A fork remade again before it took in what it was handed passes that on.
    const passed = setup({ data: data([stored]), carried, base: first.base });
    expect(passed.overlay.dispose()).toEqual(carried);
  });

  it("puts the caret back in a remade fork where the author was typing, after the page changed the line", async () => {
    const first = setup();
    await vi.advanceTimersByTimeAsync(0);
    typeAtEnd(first.fork, " ran");
    const [draft] = diffDocs(first.base.doc, first.fork.doc);
    const stored = { id: "s1", authorId: "u", author: "Me", ...draft! };
    first.overlay.setData(data([stored]));
    await vi.advanceTimersByTimeAsync(PUSH_IDLE_MS);
    const carried = first.overlay.dispose();
    // Someone else writes at the start of the same line meanwhile.
    first.base.editor.update(
      () => {
        const block = $getRoot().getFirstChild();
        const node = $isElementNode(block) ? block.getFirstDescendant() : null;
        if ($isTextNode(node)) node.select(0, 0).insertText("So ");
      },
      { discrete: true },
    );
    const next = setup({ data: data([stored]), carried, base: first.base });
    await vi.advanceTimersByTimeAsync(0);
    expect(lineWithCaret(next.fork)).toBe("So The fox ran|");
  });

  it("goes on in the same fork when the page takes a suggestion it holds, waiting for its text, and leaves the rest of the suggestion out", async () => {
    const { base, fork, overlay, pushes } = setup();
    await vi.advanceTimersByTimeAsync(0);
    type(fork, " ran");
    const [draft] = diffDocs(base.doc, fork.doc);
    const stored = { id: "s1", authorId: "u", author: "Me", ...draft! };
    overlay.setData(data([stored]));
    await vi.advanceTimersByTimeAsync(PUSH_IDLE_MS);
    type(fork, " far");
    // The discussion says it was accepted before the page's copy of its text arrives: offered
    // now, the author's whole run would come back as a suggestion.
    overlay.setData(data([], ["s1"]));
    const before = pushes.length;
    await vi.advanceTimersByTimeAsync(PUSH_IDLE_MS);
    expect(pushes).toHaveLength(before);
    const owner = boundEditor(base.doc);
    acceptSuggestions(owner.editor, owner.handle.binding, [stored]);
    Y.applyUpdate(base.doc, Y.encodeStateAsUpdate(owner.doc, Y.encodeStateVector(base.doc)));
    await vi.advanceTimersByTimeAsync(PUSH_IDLE_MS);
    // The decision applied the text the decider saw; what she typed on in it does not come back.
    expect(text(fork)).toBe("The fox ran");
    expect(pushes.at(-1)).toMatchObject({ drafts: [] });
    expect(pushes.flatMap((p) => p.decided)).toEqual(["s1"]);
  });

  // The page's writer; a client id this low sorts the writer's accepted text before the
  // author's copy of it.
  const WRITER = 2;
  // The owner accepts a suggestion while its author goes on typing in the same run. The page's
  // copy of the accepted text may reach the author before or after the decision, and sit before
  // or after the author's own copy of it (by the writers' client ids). The decision applied what
  // the decider saw: the author's page shows that, and nothing of the run comes back as a
  // suggestion; should the page's copy never come, the whole run is offered again rather than lost.
  const appended = {
    first: (fork: BoundEditor) => type(fork, " ran"),
    then: (fork: BoundEditor) => type(fork, " far"),
    shown: "The fox ran",
    pushed: [],
  };
  // The decider's page applied the text before the author's last saved update of it.
  const outdated = {
    first: (fork: BoundEditor) => type(fork, " ran"),
    saved: (fork: BoundEditor) => type(fork, " far"),
    then: (fork: BoundEditor) => type(fork, " away"),
    shown: "The fox ran",
    pushed: [],
  };
  // The author also typed earlier in the line. When the decider is the one who wrote the line,
  // Yjs joins the accepted text to the line's own item, which then reaches from before the
  // author's earlier typing to the author's copy of the accepted text.
  const elsewhere = {
    first: (fork: BoundEditor) => type(fork, " ran"),
    then: (fork: BoundEditor) => retype(fork, "The", "So The"),
    shown: "So The fox ran",
    pushed: [{ kind: "insert", quote: "", text: "So " }],
  };
  const rewritten = {
    first: (fork: BoundEditor) => retype(fork, "fox", "cat"),
    then: (fork: BoundEditor) => retype(fork, "cat", "cats"),
    shown: "The cat",
    pushed: [],
  };
  // The author typed over the word; the decider's page keeps the letters the old and the new word
  // share, so the page's copy and the author's are made of different items.
  const typedOver = {
    first: (fork: BoundEditor) => {
      retype(fork, "fox", "");
      type(fork, "box");
    },
    then: (fork: BoundEditor) => type(fork, "es"),
    shown: "The box",
    pushed: [],
  };
  it.each([
    ["appended, the decision first", appended, "later", 1],
    ["typed over, the decision first", typedOver, "later", 1],
    ["typed over, the text first", typedOver, "first", 1],
    ["appended, the text first, before the author's copy", appended, "first", 1],
    ["appended, the text first, after the author's copy", appended, "first", 2 ** 32 - 2],
    ["appended to a newer text than was applied", outdated, "later", 1],
    ["typed earlier in the line, the text first, by the line's writer", elsewhere, "first", WRITER],
    ["rewritten, the decision first", rewritten, "later", 1],
    ["rewritten, the text first, before the author's copy", rewritten, "first", 1],
    ["rewritten, the text first, after the author's copy", rewritten, "first", 2 ** 32 - 2],
    [
      "appended, the text never comes",
      {
        ...appended,
        shown: "The fox ran far",
        pushed: [{ kind: "insert", quote: "", text: " ran far" }],
      },
      "never",
      1,
    ],
  ] as const)(
    "settles a suggestion accepted meanwhile as the decider saw it, with typing that went on in it: %s",
    async (_, run, textArrives, ownerClient) => {
      const first = setup({ writer: WRITER });
      await vi.advanceTimersByTimeAsync(0);
      run.first(first.fork);
      const [draft] = diffDocs(first.base.doc, first.fork.doc);
      const stored = { id: "s1", authorId: "u", author: "Me", ...draft! };
      first.overlay.setData(data([stored]));
      await vi.advanceTimersByTimeAsync(PUSH_IDLE_MS);
      let latest = stored;
      if ("saved" in run) {
        run.saved(first.fork);
        latest = { ...stored, ...diffDocs(first.base.doc, first.fork.doc)[0]! };
        first.overlay.setData(data([latest]));
        await vi.advanceTimersByTimeAsync(PUSH_IDLE_MS);
      }
      run.then(first.fork);
      const owner = boundEditor(first.base.doc);
      owner.doc.clientID = ownerClient;
      acceptSuggestions(owner.editor, owner.handle.binding, [stored]);
      const acceptedText = Y.encodeStateAsUpdate(owner.doc, Y.encodeStateVector(first.base.doc));
      if (textArrives === "first") Y.applyUpdate(first.base.doc, acceptedText);
      await vi.advanceTimersByTimeAsync(0);
      // The page's copy is taken out of the fork at once, and the host told the page took it.
      if (textArrives === "first") expect(first.pushes.at(-1)?.decided).toEqual(["s1"]);
      const carried = first.overlay.dispose();

      const decided = data([], ["s1"]);
      const next = setup({ data: decided, carried, base: first.base });
      await vi.advanceTimersByTimeAsync(0);
      if (textArrives === "later") Y.applyUpdate(first.base.doc, acceptedText);
      await vi.advanceTimersByTimeAsync(textArrives === "never" ? CARRY_WAIT_MS : PUSH_IDLE_MS);
      expect(text(next.fork)).toBe(run.shown);
      expect(next.fork.handle.undoManager.undoStack).toHaveLength(0);
      expect(next.pushes.at(-1)).toMatchObject({ adopted: [], drafts: run.pushed });
    },
  );
});
