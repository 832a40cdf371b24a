import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import type { Binding } from "@lexical/yjs";
import {
  $createRangeSelectionFromDom,
  $getSelection,
  $isRangeSelection,
  COMMAND_PRIORITY_EDITOR,
  type LexicalEditor,
} from "lexical";
import { useEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { $anchorFromSelection, $resolveAnchor } from "./anchors";
import * as Y from "yjs";
import {
  acceptSuggestions,
  applySuggestionsToDoc,
  parseAcceptRequest,
  type ApplyResult,
  type SuggestionToApply,
} from "./applySuggestion";
import {
  ADD_COMMENT_COMMAND,
  MAX_COMMENT_QUOTE,
  SELECT_TO_COMMENT,
} from "../editor/toolbar/commentCommand";
import { caretAt, domPoint } from "./domRanges";
import { NearBlocks } from "./nearBlocks";
import { flagText, type EditorDiscussionData } from "./editorDiscussion";
import { displaySuggestionText } from "./suggestionText";
import type { Anchor } from "./suggestionDraft";
import "./discussionLayer.css";
import { observeResize } from "../ui/metrics/observeResize";

/** What the layer tells its host. */
export interface DiscussionHost {
  onComment?: (json: string) => void;
  onOpenDiscussion?: (id: string) => void;
  onDiscussionMessage?: (text: string) => void;
  onDiscussionLayout?: (json: string) => void;
  onSuggestionsApplied?: (json: string) => void;
  onDiscussionEditor?: (attached: boolean) => void;
}

/** The user's own changes while suggesting, drawn in place of their stored suggestions. */
export interface SuggestionOverlay {
  rows: ReadonlySet<string>;
  drafts: { fork: Anchor; quote: string; row: string | null }[];
}

interface Clickable {
  id: string;
  range: Range;
  length: number;
}

function $domRange(editor: LexicalEditor, binding: Binding, anchor: unknown) {
  const resolved = $resolveAnchor(binding, anchor);
  if (!resolved) return null;
  const start = domPoint(editor, resolved.start);
  const end = domPoint(editor, resolved.end);
  if (!start || !end) return null;
  const range = document.createRange();
  try {
    range.setStart(...start);
    range.setEnd(...end);
  } catch {
    return null;
  }
  return { range, collapsed: resolved.collapsed };
}

/** Draws comment highlights and suggestion marks over the editor and takes comment requests. */
export function DiscussionPlugin({
  getBinding,
  getBase = () => null,
  data,
  overlay = null,
  anchorElem,
  editable,
  canComment,
  suggesting = false,
  acceptRequest,
  host,
}: {
  getBinding: () => Binding | null;
  /** The page when the editor shows a fork of it; accepted suggestions go there. */
  getBase?: () => Y.Doc | null;
  data: EditorDiscussionData;
  overlay?: SuggestionOverlay | null;
  anchorElem: HTMLElement;
  editable: boolean;
  canComment: boolean;
  suggesting?: boolean;
  acceptRequest?: string;
  host: DiscussionHost;
}) {
  const [editor] = useLexicalComposerContext();
  const latest = useRef({ host, data, overlay });
  latest.current = { host, data, overlay };
  const clickable = useRef<Clickable[]>([]);
  const lastLayout = useRef("");
  const offsets = useRef(new Map<string, number>());
  const [layer, setLayer] = useState<HTMLDivElement | null>(null);

  useEffect(() => {
    const element = document.createElement("div");
    element.className = "pgw-discussion-layer";
    anchorElem.appendChild(element);
    setLayer(element);
    return () => element.remove();
  }, [anchorElem]);

  // Redraws at most once per frame, whatever asked for it.
  useEffect(() => {
    if (!layer) return;
    let frame = 0;
    let drawnSize = "";
    const near = new NearBlocks(
      () => editor.getRootElement(),
      () => schedule(),
    );
    const sizeNow = () => {
      const { width, height } = anchorElem.getBoundingClientRect();
      return `${width}x${height}`;
    };
    const draw = () => {
      frame = 0;
      drawnSize = sizeNow();
      const binding = getBinding();
      clickable.current = binding
        ? drawLayer(editor, binding, layer, anchorElem, latest.current, {
            near,
            offsets: offsets.current,
          })
        : [];
    };
    const schedule = () => {
      if (frame === 0) frame = requestAnimationFrame(draw);
    };
    schedule();
    // A draw in the frame that changed the size already measured the new one.
    const stopObserving = observeResize([anchorElem], () => {
      if (sizeNow() !== drawnSize) schedule();
    });
    window.addEventListener("resize", schedule);
    const stop = editor.registerUpdateListener(schedule);
    return () => {
      cancelAnimationFrame(frame);
      stopObserving();
      near.dispose();
      window.removeEventListener("resize", schedule);
      stop();
    };
  }, [editor, layer, anchorElem, getBinding, data, overlay]);

  useEffect(() => {
    latest.current.host.onDiscussionEditor?.(true);
    return () => latest.current.host.onDiscussionEditor?.(false);
  }, []);

  // Applies the suggestions the page's deciders accept, once per request.
  useEffect(() => {
    const items = parseAcceptRequest(acceptRequest);
    if (!items) return;
    void applyAccepted(editor, getBinding(), getBase(), items).then((results) =>
      latest.current.host.onSuggestionsApplied?.(JSON.stringify(results)),
    );
  }, [editor, getBinding, getBase, acceptRequest]);

  // Sends the margin the items' heights, only when they changed.
  useEffect(() => {
    if (!layer) return;
    const observer = new MutationObserver(() => {
      const { data: current, host: h } = latest.current;
      if (!current.layout || !h.onDiscussionLayout) return;
      const json = layer.dataset.layout ?? "";
      if (json === lastLayout.current) return;
      lastLayout.current = json;
      h.onDiscussionLayout(json);
    });
    observer.observe(layer, { attributes: true, attributeFilter: ["data-layout"] });
    return () => observer.disconnect();
  }, [layer]);

  // A click in highlighted text opens the smallest item under it.
  useEffect(() => {
    const onClick = (event: MouseEvent) => {
      if (clickable.current.length === 0) return;
      const selection = window.getSelection();
      if (selection && !selection.isCollapsed) return;
      const caret = caretAt(event.clientX, event.clientY);
      if (!caret) return;
      let best: Clickable | null = null;
      for (const item of clickable.current) {
        let inside = false;
        try {
          inside = item.range.isPointInRange(caret[0], caret[1]);
        } catch {
          inside = false;
        }
        if (inside && (!best || item.length < best.length)) best = item;
      }
      if (best) latest.current.host.onOpenDiscussion?.(best.id);
    };
    return editor.registerRootListener((root, previous) => {
      previous?.removeEventListener("click", onClick);
      root?.addEventListener("click", onClick);
    });
  }, [editor]);

  useEffect(
    () =>
      editor.registerCommand(
        ADD_COMMENT_COMMAND,
        () => {
          commentOnSelection(editor, getBinding(), latest.current.host);
          return true;
        },
        COMMAND_PRIORITY_EDITOR,
      ),
    [editor, getBinding],
  );

  return canComment && (!editable || suggesting) ? (
    <CommentToolbar editor={editor} anchorElem={anchorElem} />
  ) : null;
}

/** Origin of accepted suggestions written to the page behind a fork. */
const ACCEPT_ORIGIN = "pgw:accept";

// An editor showing a fork must not put its own suggested text into the page: the page itself
// takes the accepted suggestions, and the fork follows it.
async function applyAccepted(
  editor: LexicalEditor,
  binding: Binding | null,
  base: Y.Doc | null,
  items: SuggestionToApply[],
): Promise<ApplyResult[]> {
  if (!binding) return items.map((item) => ({ id: item.id, ok: false, reason: "gone" }));
  if (base && base !== binding.doc) return applySuggestionsToDoc(base, items, ACCEPT_ORIGIN);
  return acceptSuggestions(editor, binding, items);
}

/** Takes the selection (the editor's, else the browser's inside the editor) as a new comment. */
export function commentOnSelection(
  editor: LexicalEditor,
  binding: Binding | null,
  host: DiscussionHost,
): void {
  const made = binding
    ? editor.getEditorState().read(() => {
        let selection = $getSelection();
        if (!$isRangeSelection(selection) || selection.isCollapsed()) {
          const dom = window.getSelection();
          const root = editor.getRootElement();
          selection =
            dom && root && dom.anchorNode && root.contains(dom.anchorNode)
              ? $createRangeSelectionFromDom(dom, editor)
              : null;
        }
        if (!$isRangeSelection(selection) || selection.isCollapsed()) return null;
        const anchor = $anchorFromSelection(binding, selection);
        if (!anchor) return null;
        return { anchor, quote: selection.getTextContent().slice(0, MAX_COMMENT_QUOTE) };
      })
    : null;
  if (made) host.onComment?.(JSON.stringify(made));
  else host.onDiscussionMessage?.(SELECT_TO_COMMENT);
}

interface Mark {
  id: string;
  classes: string;
  rects: DOMRect[];
}

interface Flag {
  rect: DOMRect;
  text: string;
  title: string;
  id: string | null;
  del: boolean;
}

function drawLayer(
  editor: LexicalEditor,
  binding: Binding,
  layer: HTMLElement,
  anchorElem: HTMLElement,
  {
    data,
    overlay,
    host,
  }: { data: EditorDiscussionData; overlay: SuggestionOverlay | null; host: DiscussionHost },
  { near, offsets }: { near: NearBlocks; offsets: Map<string, number> },
): Clickable[] {
  // Everything is measured first and drawn after: a measurement taken after the layer changed
  // would lay the whole page out again, once per item.
  const origin = anchorElem.getBoundingClientRect();
  const tops: Record<string, number> = {};
  const clickable: Clickable[] = [];
  const marks: Mark[] = [];
  const flags: Flag[] = [];

  const highlight = (range: Range, id: string, classes: string) =>
    marks.push({ id, classes, rects: [...range.getClientRects()] });
  // Text in a block far from the view is not measured: the browser skips laying such blocks out,
  // and measuring would lay each out on its own. Its item stands at its block's top, plus where it
  // stood within the block when last measured, and is measured once the block comes near.
  const used = new Set<Element>();
  near.begin();
  const place = (id: string | null, range: Range): boolean => {
    const blocks = near.blocksOf(range);
    if (blocks) for (const block of blocks) used.add(block);
    const exact = !blocks || near.isNear(blocks);
    if (!id || tops[id] !== undefined) return exact;
    const blockTop = blocks ? blocks[0].getBoundingClientRect().top : 0;
    if (exact) {
      const first = range.getClientRects()[0] ?? range.getBoundingClientRect();
      tops[id] = Math.round(first.top - origin.top);
      if (blocks) offsets.set(id, first.top - blockTop);
    } else tops[id] = Math.round(blockTop + (offsets.get(id) ?? 0) - origin.top);
    return exact;
  };
  const flag = (
    range: Range,
    atEnd: boolean,
    text: string,
    title: string,
    id: string | null,
    del: boolean,
  ) => {
    const point = range.cloneRange();
    point.collapse(!atEnd);
    const rect = point.getClientRects()[0] ?? range.getBoundingClientRect();
    flags.push({ rect, text, title, id, del });
  };

  editor.getEditorState().read(() => {
    if (data.pending) {
      const found = $domRange(editor, binding, data.pending);
      if (found && place("pending", found.range))
        highlight(found.range, "pending", "pgw-hl pgw-hl-comment active pgw-hl-pending");
    }
    for (const thread of data.threads) {
      const found = $domRange(editor, binding, thread.anchor);
      if (!found) continue;
      const exact = place(thread.id, found.range);
      if (found.collapsed) continue;
      clickable.push({ id: thread.id, range: found.range, length: found.range.toString().length });
      if (exact)
        highlight(
          found.range,
          thread.id,
          `pgw-hl pgw-hl-comment${data.activeId === thread.id ? " active" : ""}`,
        );
    }
    for (const suggestion of data.suggestions) {
      if (overlay?.rows.has(suggestion.id)) continue;
      const found = $domRange(editor, binding, suggestion.anchor);
      if (!found) continue;
      const exact = place(suggestion.id, found.range);
      const active = data.activeId === suggestion.id ? " active" : "";
      if (!found.collapsed) {
        clickable.push({
          id: suggestion.id,
          range: found.range,
          length: found.range.toString().length,
        });
        if (exact && suggestion.kind !== "insert")
          highlight(found.range, suggestion.id, `pgw-hl pgw-hl-del${active}`);
      }
      if (exact && suggestion.kind !== "delete") {
        const { text, title } = flagText(suggestion);
        flag(found.range, !found.collapsed, text, title, suggestion.id, false);
      }
    }
    for (const draft of overlay?.drafts ?? []) {
      const found = $domRange(editor, binding, draft.fork);
      if (!found) continue;
      const exact = place(draft.row, found.range);
      if (!found.collapsed) {
        if (draft.row)
          clickable.push({
            id: draft.row,
            range: found.range,
            length: found.range.toString().length,
          });
        if (exact) highlight(found.range, draft.row ?? "draft", "pgw-hl pgw-hl-ins");
      }
      if (exact && draft.quote) {
        const text = displaySuggestionText(draft.quote, 60);
        flag(found.range, false, text, `Delete “${text}”`, draft.row, true);
      }
    }
  });
  near.end(used);
  for (const id of offsets.keys()) if (tops[id] === undefined) offsets.delete(id);
  const height = Math.round(anchorElem.offsetHeight);

  const drawn = document.createDocumentFragment();
  for (const { id, classes, rects } of marks) {
    for (const rect of rects) {
      if (rect.width < 1) continue;
      const mark = document.createElement("div");
      mark.className = classes;
      mark.dataset.id = id;
      Object.assign(mark.style, {
        left: `${rect.left - origin.left}px`,
        top: `${rect.top - origin.top}px`,
        width: `${rect.width}px`,
        height: `${rect.height}px`,
      });
      drawn.appendChild(mark);
    }
  }
  for (const { rect, text, title, id, del } of flags) {
    const button = document.createElement("button");
    button.type = "button";
    button.className = del ? "pgw-sugg-flag pgw-sugg-flag-del" : "pgw-sugg-flag";
    // Other people wrote these texts: they only ever go in as text.
    button.textContent = text;
    button.title = title;
    Object.assign(button.style, {
      left: `${rect.left - origin.left}px`,
      top: `${rect.top - origin.top}px`,
    });
    button.style.setProperty("--pgw-line", `${rect.height}px`);
    button.addEventListener("mousedown", (event) => event.preventDefault());
    if (id) button.addEventListener("click", () => host.onOpenDiscussion?.(id));
    drawn.appendChild(button);
  }
  layer.replaceChildren(drawn);
  layer.dataset.layout = JSON.stringify({ tops, height });
  return clickable;
}

/** The "Comment" toolbar of a page the user may comment on but not edit. */
function CommentToolbar({
  editor,
  anchorElem,
}: {
  editor: LexicalEditor;
  anchorElem: HTMLElement;
}) {
  const [rect, setRect] = useState<{ left: number; top: number } | null>(null);
  useEffect(() => {
    const update = () => {
      const selection = window.getSelection();
      const root = editor.getRootElement();
      if (
        !selection ||
        selection.isCollapsed ||
        !root ||
        !selection.anchorNode ||
        !root.contains(selection.anchorNode)
      ) {
        setRect(null);
        return;
      }
      const box = selection.getRangeAt(0).getBoundingClientRect();
      const origin = anchorElem.getBoundingClientRect();
      setRect({ left: box.left - origin.left + box.width / 2, top: box.top - origin.top });
    };
    document.addEventListener("selectionchange", update);
    return () => document.removeEventListener("selectionchange", update);
  }, [editor, anchorElem]);
  if (!rect) return null;
  return createPortal(
    <div
      role="toolbar"
      aria-label="Comment"
      className="pgw-comment-toolbar"
      style={{ left: rect.left, top: rect.top }}
      onMouseDown={(event) => event.preventDefault()}
    >
      <button
        type="button"
        data-testid="comment-toolbar-button"
        onClick={() => {
          editor.dispatchCommand(ADD_COMMENT_COMMAND, undefined);
          setRect(null);
        }}
      >
        Comment
      </button>
    </div>,
    anchorElem,
  );
}
