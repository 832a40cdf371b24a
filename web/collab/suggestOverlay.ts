import type { Binding } from "@lexical/yjs";
import { mergeRegister } from "@lexical/utils";
import { $getRoot, type LexicalEditor } from "lexical";
import * as Y from "yjs";
import { pageRoot } from "../editor/page-doc/docShape";
import { realTimers, type Timers } from "../sync/timers";
import { acceptedIds, acceptedMark, removeAcceptedCopy } from "./acceptedMarks";
import { acceptedSpans, touchesSpans } from "./acceptedRegion";
import { $keptSelection, $selectKept, editorHasFocus, registerCaretKeeper } from "./caretKeeper";
import { SKIP_UNDO_TAG } from "../editor/page-doc/attachSharedDoc";
import { $restoreTextSelection, $textSelection, type TextSelection } from "./forkSelection";
import { applySuggestions, type SuggestionToApply } from "./applySuggestion";
import type { SuggestionOverlay } from "./DiscussionPlugin";
import type { EditorDiscussionData, LayerSuggestion } from "./editorDiscussion";
import { diffDocs } from "./suggestionDiff";
import { matchDrafts } from "./draftMatching";
import type { SuggestionDraft } from "./suggestionDraft";
import { createSuggestionDiffer } from "./suggestionDiffer";
import type { DraftBody } from "./suggestionSync";

/** Origin tag of the replay of the user's own suggestions into a new fork. */
export const ADOPT_TAG = "pgw:adopt";
/** How soon the marks follow an edit. */
export const OVERLAY_MS = 120;
/** The drafts are pushed this long after the last edit… */
export const PUSH_IDLE_MS = 900;
/** …but never later than this after the first edit since the last push. */
export const PUSH_MAX_MS = 4000;
/**
 * How long typing that continued a suggestion accepted meanwhile waits for the page to show the
 * accepted text before it is offered whole, as a suggestion of its own.
 */
export const CARRY_WAIT_MS = 10_000;
/** Told once when a change is too long to become a suggestion. */
export const TOO_LONG_MESSAGE = "This change is too long to suggest. Split it into smaller edits.";

/** The documents of a fork: the page, the fork the editor edits, its binding and undo history. */
export interface ForkDocs {
  base: Y.Doc;
  fork: Y.Doc;
  binding: Binding;
  undoManager: Y.UndoManager;
}

/**
 * What an ended fork hands to the next: its whole state (the page as it had it, with its author's
 * writing), the author's own suggestions it saw open, and those of them whose text it holds as
 * the author's own writing, so that the page's copy of one accepted meanwhile can be taken out.
 */
export interface CarriedFork {
  state: Uint8Array;
  seen: LayerSuggestion[];
  held: string[];
  /** Where the user's selection was, so that typing goes on where it was going. */
  selection: TextSelection | null;
}

/** What the overlay tells the editor and its host. */
export interface SuggestOverlayOptions {
  onOverlay(overlay: SuggestionOverlay | null): void;
  /** The push payload {session, adopted, drafts, decided} as JSON, only when it changed. */
  onDrafts(json: string): void;
  onMessage(text: string): void;
  /** What the previous fork of the page held. */
  carried?: CarriedFork | null;
  timers?: Pick<Timers, "setTimeout" | "clearTimeout">;
  now?: () => number;
  /** Whether the person is in the editor, whose selection is then kept through others' changes. */
  hasFocus?: () => boolean;
}

/** The live overlay of one fork. */
export interface SuggestOverlay {
  setData(data: EditorDiscussionData): void;
  /** Stops it, pushing what was still waiting; answers what the next fork takes on. */
  dispose(): CarriedFork | null;
}

/** A fork's session id: the time in base 36, a dash and six random base-36 characters. */
export function newSessionId(now = Date.now()): string {
  const random = Array.from({ length: 6 }, () => Math.floor(Math.random() * 36).toString(36));
  return `${now.toString(36)}-${random.join("")}`;
}

/** Origin of taking the page's copy of an accepted suggestion out of its author's fork. */
const ACCEPTED_COPY_ORIGIN = "pgw:accepted-copy";

const bodyOf = ({ kind, anchor, quote, text }: DraftBody): DraftBody => ({
  kind,
  anchor,
  quote,
  text,
});
// Until the discussion is read, the user's open suggestions are not known: nothing is replayed.
const hasData = (data: EditorDiscussionData | null) => data !== null && data.loaded;
const ownOpen = (data: EditorDiscussionData | null): LayerSuggestion[] =>
  data && hasData(data) ? data.suggestions.filter((s) => s.authorId === data.me) : [];

/**
 * The previous fork's changes as they stand against the page now: its state with the page's
 * changes since, and with the page's copy of each suggestion it held that the page has taken since
 * taken out, so that its author's text is there once.
 */
function changesOf(base: Y.Doc, carried: CarriedFork): SuggestionDraft[] {
  const shadow = new Y.Doc();
  try {
    Y.applyUpdate(shadow, carried.state);
    Y.applyUpdate(shadow, Y.encodeStateAsUpdate(base, Y.encodeStateVector(shadow)));
    const taken: string[] = [];
    for (const id of carried.held) {
      const mark = acceptedMark(shadow, id);
      if (mark && removeAcceptedCopy(shadow, mark, ACCEPTED_COPY_ORIGIN)) taken.push(id);
    }
    // What the author had of a suggestion the page took is settled by the decision.
    const spans = decidedSpans(base, taken, carried.seen);
    return diffDocs(base, shadow).filter((change) => !touchesSpans(base, change.anchor, spans));
  } finally {
    shadow.destroy();
  }
}

/** Where the page holds suggestions it took, by their marks and their last seen anchors. */
function decidedSpans(page: Y.Doc, ids: readonly string[], seen: readonly LayerSuggestion[]) {
  return ids.flatMap((id) => {
    const mark = acceptedMark(page, id);
    const anchor = seen.find((s) => s.id === id)?.anchor ?? null;
    return mark ? acceptedSpans(page, mark, anchor) : [];
  });
}

/** The edit that takes a change back out of the fork, leaving the page's text there. */
const undoing = (change: SuggestionDraft, index: number): SuggestionToApply => ({
  id: `decided-${index}`,
  kind: change.quote === "" ? "delete" : change.text === "" ? "insert" : "replace",
  anchor: change.fork,
  quote: change.text,
  text: change.quote,
});

/**
 * Turns the differences between a page and the user's fork of it into marks and pushed drafts.
 * The user's open suggestions (and what the previous fork still held) are replayed into the fork
 * first, out of reach of Undo. When the page takes one of the user's suggestions that the fork
 * holds, the fork takes on the page's text of it: what the author had of it beyond what the
 * decider saw leaves the fork, and the author's other changes stay.
 */
export function registerSuggestOverlay(
  editor: LexicalEditor,
  docs: ForkDocs,
  initialData: EditorDiscussionData | null,
  options: SuggestOverlayOptions,
): SuggestOverlay {
  const timers = options.timers ?? realTimers;
  const now = options.now ?? Date.now;
  const hasFocus = options.hasFocus ?? (() => editorHasFocus(editor));
  const session = newSessionId(now());
  const differ = createSuggestionDiffer(docs.base, docs.fork);
  const carried = options.carried ?? null;
  let data = initialData;
  let adopted: string[] | null = null;
  const failed = new Set<string>();
  let overlayTimer: unknown = null;
  let pushTimer: unknown = null;
  let firstEdit: number | null = null;
  let lastSent = "";
  let toldTooLong = false;
  let drafts: SuggestionDraft[] = [];
  let rows: (string | null)[] = [];
  let disposed = false;
  // Every own suggestion this fork saw open, to tell a change of one decided meanwhile.
  const seenOwn = new Map<string, LayerSuggestion>((carried?.seen ?? []).map((s) => [s.id, s]));
  const noteOwn = () => ownOpen(data).forEach((s) => seenOwn.set(s.id, s));
  noteOwn();
  // Own suggestions whose text the fork holds as its author's writing, and those of them whose
  // copy in the page was taken out of the fork since the page took them.
  const held = new Set<string>();
  const decided = new Set<string>();
  // Those the host has not been told of yet.
  let untold: string[] = [];
  // Waiting for the page's copy of a suggestion accepted meanwhile.
  let waitTimer: unknown = null;
  let waitedOut = false;

  // The replay resolves anchors through the editor, so the editor must show the fork first.
  const ready = () =>
    pageRoot(docs.base).length > 0 &&
    editor.getEditorState().read(() => $getRoot().getChildrenSize() > 0);

  const recompute = () => {
    const report = { tooLong: 0 };
    drafts = differ.diff(report);
    if (report.tooLong > 0 && !toldTooLong) options.onMessage(TOO_LONG_MESSAGE);
    toldTooLong = report.tooLong > 0;
    const mine = ownOpen(data).filter((s) => !failed.has(s.id));
    rows = matchDrafts(drafts, mine).map((s) => s?.id ?? null);
    for (const row of rows) if (row !== null) held.add(row);
  };

  const sendOverlay = () => {
    options.onOverlay({
      rows: new Set(rows.filter((r): r is string => r !== null)),
      drafts: drafts.map((d, i) => ({ fork: d.fork, quote: d.quote, row: rows[i] ?? null })),
    });
  };

  const push = () => {
    pushTimer = null;
    firstEdit = null;
    if (adopted === null && hasData(data)) return;
    if (copyAwaited([...held].filter((id) => !decided.has(id)))) return waitForCopy(push);
    stopWaiting();
    recompute();
    sendOverlay();
    const json = JSON.stringify({
      session,
      adopted: adopted ?? [],
      drafts: drafts.map(bodyOf),
      decided: untold,
    });
    if (json === lastSent) return;
    lastSent = json;
    untold = [];
    options.onDrafts(json);
  };

  // The page took suggestions whose text the fork holds: the page's copy goes, the author's stays.
  const takeOutAccepted = () => {
    const taken: string[] = [];
    for (const id of held) {
      if (decided.has(id)) continue;
      const mark = acceptedMark(docs.fork, id);
      if (mark && removeAcceptedCopy(docs.fork, mark, ACCEPTED_COPY_ORIGIN)) {
        decided.add(id);
        untold.push(id);
        taken.push(id);
      }
    }
    if (taken.length === 0) return;
    // The editor shows the fork without the page's copy once the taking out is wholly in.
    docs.fork.once("afterAllTransactions", () => {
      if (disposed) return;
      keepOnlyDecided(taken);
      // Told at once, so that nothing of the session treats the suggestion as still open.
      push();
    });
  };

  // A decision applies what the decider saw: what the author had of the suggestion beyond it
  // (a newer text, typing that went on in it) leaves the fork rather than coming back as a
  // suggestion of its own, and the person's selection stays where it was.
  const keepOnlyDecided = (ids: readonly string[]) => {
    const spans = decidedSpans(docs.base, ids, [...seenOwn.values()]);
    const beyond = diffDocs(docs.base, docs.fork).filter((change) =>
      touchesSpans(docs.base, change.anchor, spans),
    );
    if (beyond.length === 0) return;
    const kept = editor.getEditorState().read(() => $keptSelection(docs.binding));
    applySuggestions(editor, docs.binding, beyond.map(undoing), { tag: SKIP_UNDO_TAG });
    if (kept && hasFocus())
      editor.update(() => $selectKept(docs.binding, kept), { discrete: true });
  };

  // Ones the discussion says were accepted while the page does not have their text yet: offered
  // now, the author's copy would come back as a suggestion of its own, so the fork waits a while
  // for the page's copy (and offers the author's text whole should it never come).
  const copyAwaited = (ids: Iterable<string>) => {
    if (waitedOut) return false;
    const inPage = acceptedIds(docs.base);
    const accepted = new Set(data?.accepted ?? []);
    return [...ids].some((id) => accepted.has(id) && !inPage.has(id));
  };
  const waitForCopy = (then: () => void) => {
    waitTimer ??= timers.setTimeout(() => {
      waitTimer = null;
      waitedOut = true;
      then();
    }, CARRY_WAIT_MS);
  };
  const stopWaiting = () => {
    if (waitTimer !== null) timers.clearTimeout(waitTimer);
    waitTimer = null;
  };

  // The new fork shows the text the old one did once the replay is in: the selection goes back
  // where it was, unless the user is elsewhere.
  const keepSelection = () => {
    const selection = carried?.selection;
    if (!selection || !hasFocus()) return;
    editor.update(() => $restoreTextSelection(docs.binding, selection), { discrete: true });
  };

  const adopt = () => {
    if (adopted !== null || disposed || !ready() || !hasData(data)) return;
    if (copyAwaited(carried?.held ?? [])) return waitForCopy(adopt);
    stopWaiting();
    const inPage = acceptedIds(docs.base);
    // A suggestion the page already took is not replayed, even before the discussion says so.
    const mine = ownOpen(data).filter((s) => !inPage.has(s.id));
    const open = new Set(mine.map((s) => s.id));
    const accepted = new Set(data?.accepted ?? []);
    const changes = carried ? changesOf(docs.base, carried) : [];
    const known = matchDrafts(changes, [...seenOwn.values()]);
    const continued = new Set<string>();
    const items: SuggestionToApply[] = [];
    changes.forEach((change, i) => {
      const row = known[i]?.id ?? null;
      const body = bodyOf(change);
      if (row !== null) continued.add(row);
      if (row !== null && open.has(row)) items.push({ ...body, id: row });
      // A change of a suggestion rejected or withdrawn meanwhile goes with it, and so does one of
      // a suggestion the page took: the decision settled it. Should the page never get the text
      // of one accepted, the author's text is offered again rather than lost.
      else if (row === null || (accepted.has(row) && !inPage.has(row)))
        items.push({ ...body, id: `carried-${i}` });
    });
    for (const s of mine) {
      if (!continued.has(s.id))
        items.push({ id: s.id, kind: s.kind, anchor: s.anchor, quote: s.quote, text: s.text });
    }
    const results =
      items.length > 0 ? applySuggestions(editor, docs.binding, items, { tag: ADOPT_TAG }) : [];
    adopted = [];
    for (const result of results) {
      if (!open.has(result.id)) continue;
      if (result.ok) {
        adopted.push(result.id);
        held.add(result.id);
      } else failed.add(result.id);
    }
    docs.undoManager.clear();
    keepSelection();
    // Carried typing may never have reached the server: it is pushed without waiting for more.
    if (items.some((item) => !open.has(item.id))) push();
    else schedule();
  };

  const schedule = () => {
    if (disposed) return;
    if (overlayTimer === null)
      overlayTimer = timers.setTimeout(() => {
        overlayTimer = null;
        recompute();
        sendOverlay();
      }, OVERLAY_MS);
    const at = now();
    firstEdit ??= at;
    if (pushTimer !== null) timers.clearTimeout(pushTimer);
    pushTimer = timers.setTimeout(push, Math.min(PUSH_IDLE_MS, firstEdit + PUSH_MAX_MS - at));
  };

  // The editor takes in what reached its fork in an update of its own; the replay comes after.
  let adoptTimer: unknown = null;
  const adoptSoon = () => {
    if (adopted !== null || adoptTimer !== null) return;
    adoptTimer = timers.setTimeout(() => {
      adoptTimer = null;
      adopt();
    }, 0);
  };
  const onBaseUpdate = () => {
    adoptSoon();
    schedule();
  };
  const onForkUpdate = (_update: Uint8Array, origin: unknown) => {
    if (origin !== ACCEPTED_COPY_ORIGIN) takeOutAccepted();
    schedule();
  };
  docs.base.on("update", onBaseUpdate);
  docs.fork.on("update", onForkUpdate);
  const stopListening = mergeRegister(
    editor.registerUpdateListener(() => {
      if (adopted === null) adoptSoon();
    }),
    registerCaretKeeper(editor, docs.binding, hasFocus),
  );
  adoptSoon();

  return {
    setData(next) {
      data = next;
      noteOwn();
      adoptSoon();
      if (overlayTimer === null && adopted !== null) {
        recompute();
        sendOverlay();
      }
    },
    dispose() {
      disposed = true;
      stopListening();
      docs.base.off("update", onBaseUpdate);
      docs.fork.off("update", onForkUpdate);
      for (const timer of [overlayTimer, adoptTimer, waitTimer])
        if (timer !== null) timers.clearTimeout(timer);
      const pending = pushTimer !== null;
      if (pushTimer !== null) timers.clearTimeout(pushTimer);
      if (pending) push();
      options.onOverlay(null);
      differ.dispose();
      // A fork that never took in what it was handed passes it on whole.
      if (adopted === null && hasData(data)) return carried;
      return {
        state: Y.encodeStateAsUpdate(docs.fork),
        seen: [...seenOwn.values()],
        held: [...held].filter((id) => !decided.has(id)),
        selection: editor.getEditorState().read(() => $textSelection(docs.binding, docs.base)),
      };
    },
  };
}
