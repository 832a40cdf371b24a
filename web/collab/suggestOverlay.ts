import type { Binding } from "@lexical/yjs";
import { $getRoot, type LexicalEditor } from "lexical";
import * as Y from "yjs";
import { pageRoot } from "../editor/page-doc/docShape";
import { realTimers, type Timers } from "../sync/timers";
import { continuationOf, ownRunAround } from "./acceptedContinuation";
import { applySuggestions, type SuggestionToApply } from "./applySuggestion";
import type { SuggestionOverlay } from "./DiscussionPlugin";
import type { EditorDiscussionData, LayerSuggestion } from "./editorDiscussion";
import { matchDrafts, type SuggestionDraft } from "./suggestionDiff";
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

/** A change of an ended fork, carried into the next one; `row` is the suggestion it updated. */
export interface CarriedDraft {
  draft: DraftBody;
  row: string | null;
  /** The whole run its author typed there, when the fork could tell it from the page's text. */
  run?: string;
  /** The texts the suggestion it updated was seen with, newest first. */
  texts?: string[];
}

/** What the overlay tells the editor and its host. */
export interface SuggestOverlayOptions {
  onOverlay(overlay: SuggestionOverlay | null): void;
  /** The push payload {session, adopted, drafts} as JSON, only when it changed. */
  onDrafts(json: string): void;
  onMessage(text: string): void;
  /** Changes of the previous fork that had not all reached the server. */
  carried?: readonly CarriedDraft[];
  timers?: Pick<Timers, "setTimeout" | "clearTimeout">;
  now?: () => number;
}

/** The live overlay of one fork. */
export interface SuggestOverlay {
  setData(data: EditorDiscussionData): void;
  /** Stops it, pushing what was still waiting; answers the fork's changes to carry on. */
  dispose(): CarriedDraft[];
}

function firstOf<T, R>(values: readonly T[], find: (value: T) => R | null): R | null {
  for (const value of values) {
    const found = find(value);
    if (found !== null) return found;
  }
  return null;
}

/** A fork's session id: the time in base 36, a dash and six random base-36 characters. */
export function newSessionId(now = Date.now()): string {
  const random = Array.from({ length: 6 }, () => Math.floor(Math.random() * 36).toString(36));
  return `${now.toString(36)}-${random.join("")}`;
}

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
 * Turns the differences between a page and the user's fork of it into marks and pushed drafts.
 * The user's open suggestions (and what the previous fork still held) are replayed into the fork
 * first, out of reach of Undo.
 */
export function registerSuggestOverlay(
  editor: LexicalEditor,
  docs: ForkDocs,
  initialData: EditorDiscussionData | null,
  options: SuggestOverlayOptions,
): SuggestOverlay {
  const timers = options.timers ?? realTimers;
  const now = options.now ?? Date.now;
  const session = newSessionId(now());
  const differ = createSuggestionDiffer(docs.base, docs.fork);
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
  // Typing that went on in a suggestion accepted meanwhile, waiting for the page to show what was
  // accepted, so that only what the author typed beyond it becomes a new suggestion.
  let awaiting: { carried: CarriedDraft; accepted: string[] }[] = [];
  let placeTimer: unknown = null;
  let waitTimer: unknown = null;
  // Every own suggestion this fork saw open: a change of one decided meanwhile is not carried on.
  const seenOwn = new Map<string, LayerSuggestion>();
  // The texts each was seen with: a decider may have applied one older than the last.
  const seenTexts = new Map<string, string[]>();
  const noteOwn = () =>
    ownOpen(data).forEach((s) => {
      seenOwn.set(s.id, s);
      const texts = seenTexts.get(s.id) ?? [];
      if (texts[0] !== s.text) seenTexts.set(s.id, [s.text, ...texts]);
    });
  noteOwn();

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
    recompute();
    sendOverlay();
    const json = JSON.stringify({ session, adopted: adopted ?? [], drafts: drafts.map(bodyOf) });
    if (json === lastSent) return;
    lastSent = json;
    options.onDrafts(json);
  };

  const runOf = (c: CarriedDraft) => c.run ?? c.draft.text;
  const stopWaiting = () => {
    awaiting = [];
    if (placeTimer !== null) timers.clearTimeout(placeTimer);
    if (waitTimer !== null) timers.clearTimeout(waitTimer);
    placeTimer = waitTimer = null;
  };
  // Puts carried typing into the fork out of reach of Undo, and sends it without waiting for more.
  const replay = (items: SuggestionToApply[]) => {
    applySuggestions(editor, docs.binding, items, { tag: ADOPT_TAG });
    docs.undoManager.clear();
    push();
  };
  const placeContinuations = () => {
    placeTimer = null;
    const placed: SuggestionToApply[] = [];
    awaiting = awaiting.filter(({ carried, accepted }, i) => {
      const change = { id: `continued-${i}`, anchor: carried.draft.anchor, run: runOf(carried) };
      const item = firstOf(accepted, (text) => continuationOf(docs.base, change, text));
      // Found as typed: the page took all of it, and nothing goes beyond.
      if (item && item.quote !== item.text) placed.push(item);
      return item === null;
    });
    if (awaiting.length === 0) stopWaiting();
    if (placed.length > 0) replay(placed);
  };
  // The page never showed the accepted text (it was edited away first): the typing is offered whole.
  const stopAwaiting = () => {
    const items = awaiting.map(({ carried }, i) => ({
      ...carried.draft,
      text: runOf(carried),
      id: `continued-${i}`,
    }));
    stopWaiting();
    if (items.length > 0) replay(items);
  };

  const adopt = () => {
    if (adopted !== null || disposed || !ready() || !hasData(data)) return;
    const mine = ownOpen(data);
    const open = new Set(mine.map((s) => s.id));
    const all = options.carried ?? [];
    // A carried change of a suggestion rejected or withdrawn meanwhile is dropped with it; one of
    // an accepted suggestion keeps what its author typed beyond the accepted text.
    const carried = all.filter((c) => c.row === null || open.has(c.row));
    const acceptedText = new Map((data?.accepted ?? []).map((s) => [s.id, s.text]));
    const acceptedTexts = new Set(acceptedText.values());
    awaiting = all.flatMap((carried) => {
      const accepted = carried.row === null ? undefined : acceptedText.get(carried.row);
      if (accepted === undefined || open.has(carried.row!)) return [];
      const texts = [...new Set([accepted, ...(carried.texts ?? [])])].filter((t) => t !== "");
      return texts.length > 0 ? [{ carried, accepted: texts }] : [];
    });
    const carriedRows = new Set(carried.map((c) => c.row));
    // A change that rewrites accepted text the page already showed, and that the author's typing
    // made by itself, may hold the page's copy of that text twice: only the author's run is kept.
    const rewritten = (c: CarriedDraft, id: string) =>
      c.row === null && c.draft.kind === "replace" && acceptedTexts.has(c.draft.quote)
        ? continuationOf(docs.base, { id, anchor: c.draft.anchor, run: runOf(c) }, c.draft.quote)
        : null;
    const items: SuggestionToApply[] = [
      ...mine
        .filter((s) => !carriedRows.has(s.id))
        .map(({ id, kind, anchor, quote, text }) => ({ id, kind, anchor, quote, text })),
      ...carried.map((c, i) => {
        const id = c.row ?? `carried-${i}`;
        return rewritten(c, id) ?? { ...c.draft, id };
      }),
    ];
    const results =
      items.length > 0 ? applySuggestions(editor, docs.binding, items, { tag: ADOPT_TAG }) : [];
    adopted = [];
    for (const result of results) {
      if (!open.has(result.id)) continue;
      if (result.ok) adopted.push(result.id);
      else failed.add(result.id);
    }
    docs.undoManager.clear();
    if (awaiting.length > 0) {
      waitTimer = timers.setTimeout(stopAwaiting, CARRY_WAIT_MS);
      placeContinuations();
    }
    // Carried typing never reached the server: it is pushed without waiting for more.
    if (carried.some((c) => c.row === null)) push();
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
    // Like the replay, the continuation waits for the editor to take in the page's change.
    if (adopted !== null && awaiting.length > 0 && placeTimer === null)
      placeTimer = timers.setTimeout(placeContinuations, 0);
    schedule();
  };
  docs.base.on("update", onBaseUpdate);
  docs.fork.on("update", schedule);
  const stopListening = editor.registerUpdateListener(() => {
    if (adopted === null) adoptSoon();
  });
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
      const waiting = awaiting.map((a) => a.carried);
      stopWaiting();
      docs.base.off("update", onBaseUpdate);
      docs.fork.off("update", schedule);
      if (overlayTimer !== null) timers.clearTimeout(overlayTimer);
      const pending = pushTimer !== null;
      if (pushTimer !== null) timers.clearTimeout(pushTimer);
      if (adoptTimer !== null) timers.clearTimeout(adoptTimer);
      if (pending) push();
      options.onOverlay(null);
      // A fork that never took in what it was handed passes it on whole.
      const handed = adopted === null ? [...(options.carried ?? [])] : [];
      const replayed = adopted !== null || !hasData(data);
      if (replayed) recompute();
      differ.dispose();
      if (!replayed) return handed;
      const known = matchDrafts(drafts, [...seenOwn.values()]);
      return [
        ...handed,
        ...drafts.map((d, i) => {
          const row = known[i]?.id ?? null;
          const run = ownRunAround(docs.fork, d.fork);
          const texts = row === null ? undefined : seenTexts.get(row);
          return {
            draft: bodyOf(d),
            row,
            ...(run === null ? {} : { run }),
            ...(texts && { texts }),
          };
        }),
        ...waiting,
      ];
    },
  };
}
