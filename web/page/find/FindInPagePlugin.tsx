/** Find in page and page jumps for one page editor. */
import type { Binding } from "@lexical/yjs";
import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { $createRangeSelection, $getNodeByKey, $setSelection, type LexicalEditor } from "lexical";
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type CSSProperties,
} from "react";
import { createPortal } from "react-dom";
import { $resolveAnchor } from "../../collab/anchors";
import type { EditorDiscussionData } from "../../collab/editorDiscussion";
import { matchesShortcut } from "../../platform/keys/matchShortcut";
import { onPageRequest, takePageJump, type PageJump } from "../../workspace/frame/pageJump";
import {
  $closedTogglesOf,
  $findBlocks,
  $revealNode,
  createFindBlockIndex,
  matchPoints,
  type FindBlock,
  type FindBlockIndex,
} from "./findBlocks";
import { boxesFor, MatchPainter } from "./findHighlights";
import { findMatches, keepCurrent, matchLabel, stepMatch, type FindMatch } from "./findMatches";
import { FindBar } from "./FindBar";
import { pickJumpTarget } from "./jumpTarget";
import {
  afterWholePageDrawn,
  domRange,
  prefersReducedMotion,
  scrollRangeIntoView,
} from "./pageRanges";
import { titleRangeRects } from "./titleRects";
import "./find.css";

/** How long a jump keeps being tried while the page loads its text. */
const JUMP_RETRY_MS = 8000;
const FLASH_REMOVE_MS = 1600;
const SEED_MAX = 200;
const BAR_NARROW = 480;
const BAR_WIDTH = 360;

interface FindInPagePluginProps {
  pageId: string;
  anchorElem: HTMLElement;
  getBinding: () => Binding | null;
  discussion: EditorDiscussionData;
  /**
   * The find bar opens here, by its shortcut or by a find request: the page of the active pane
   * does, an inbox card or the handwriting view only takes jumps.
   */
  openable: boolean;
}

interface FindState {
  matches: FindMatch[];
  current: number;
}

type FocusOrigin = "editor" | "title" | null;

const NO_MATCHES: FindState = { matches: [], current: -1 };

function pageParts(anchor: HTMLElement) {
  const scroller = anchor.closest<HTMLElement>("[data-testid=page-scroll]");
  const title =
    scroller?.querySelector<HTMLTextAreaElement>("[data-testid=page-title-input]") ?? null;
  return { scroller, title };
}

function isDisplayed(anchor: HTMLElement): boolean {
  if (!anchor.isConnected || anchor.getClientRects().length === 0) return false;
  const pane = anchor.closest("[data-pane-id]");
  return (
    !pane ||
    pane.hasAttribute("data-focused") ||
    document.querySelectorAll("[data-pane-id]").length === 1
  );
}

const overlayOpen = () => document.querySelector("[role=dialog][aria-modal=true]") !== null;

function barStyle(scroller: HTMLElement | null): CSSProperties {
  const box =
    scroller?.getBoundingClientRect() ?? new DOMRect(0, 0, window.innerWidth, window.innerHeight);
  const top = Math.max(0, box.top) + 8;
  if (box.width < BAR_NARROW) return { top, left: box.left + 8, width: box.width - 16 };
  return { top, left: box.right - 16 - BAR_WIDTH, width: BAR_WIDTH };
}

function $blockRange(editor: LexicalEditor, blocks: FindBlock[], match: FindMatch): Range | null {
  const block = blocks[match.block - 1];
  const points = block && matchPoints(block, match.start, match.end);
  return points ? domRange(editor, points.start, points.end) : null;
}

/** Find in the page (the title is text 0, the blocks follow) and jumps to search hits and comments. */
export function FindInPagePlugin({
  pageId,
  anchorElem,
  getBinding,
  discussion,
  openable,
}: FindInPagePluginProps) {
  const [editor] = useLexicalComposerContext();
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState("");
  const [found, setFound] = useState<FindState>(NO_MATCHES);
  const [style, setStyle] = useState<CSSProperties>({});
  const [revision, setRevision] = useState(0);
  const [focusAsked, setFocusAsked] = useState(0);
  const inputRef = useRef<HTMLInputElement | null>(null);
  const blocksRef = useRef<FindBlock[]>([]);
  const indexRef = useRef<FindBlockIndex | null>(null);
  const originRef = useRef<FocusOrigin>(null);
  const layerRef = useRef<HTMLDivElement | null>(null);
  const titleLayerRef = useRef<HTMLDivElement | null>(null);
  const painterRef = useRef<MatchPainter | null>(null);
  const jumpRef = useRef<{ jump: PageJump; until: number } | null>(null);
  const discussionRef = useRef(discussion);
  discussionRef.current = discussion;
  const foundRef = useRef(found);
  foundRef.current = found;

  useLayoutEffect(() => {
    const layer = document.createElement("div");
    layer.className = "pgw-find-layer";
    anchorElem.append(layer);
    layerRef.current = layer;
    painterRef.current = new MatchPainter(layer);
    return () => {
      painterRef.current?.clear();
      layer.remove();
      titleLayerRef.current?.remove();
    };
  }, [anchorElem]);

  const titleLayer = useCallback(() => {
    const { title } = pageParts(anchorElem);
    const parent = title?.parentElement;
    if (!parent) return null;
    if (titleLayerRef.current?.parentElement !== parent) {
      titleLayerRef.current?.remove();
      if (getComputedStyle(parent).position === "static") parent.style.position = "relative";
      const layer = document.createElement("div");
      layer.className = "pgw-find-layer";
      parent.append(layer);
      titleLayerRef.current = layer;
    }
    return titleLayerRef.current;
  }, [anchorElem]);

  const compute = useCallback(
    (restart: boolean) => {
      const { title } = pageParts(anchorElem);
      const index = indexRef.current;
      const blocks = editor.getEditorState().read(() => (index ? index.$blocks() : $findBlocks()));
      blocksRef.current = blocks;
      const matches = findMatches(
        [title?.value ?? "", ...blocks.map((block) => block.text)],
        query,
      );
      const previous = foundRef.current;
      let current: number;
      if (restart) {
        const visible = editor.getEditorState().read(() =>
          matches.findIndex((match) => {
            if (match.block === 0) return true;
            const node = $getNodeByKey(blocks[match.block - 1]?.key ?? "");
            return node !== null && $closedTogglesOf(node).length === 0;
          }),
        );
        current = matches.length === 0 ? -1 : Math.max(0, visible);
      } else {
        current = keepCurrent(matches, previous.matches[previous.current] ?? null);
      }
      setFound({ matches, current });
    },
    [anchorElem, editor, query],
  );

  // A new query or a new opening starts from the first match.
  useEffect(() => {
    if (open) compute(true);
    else setFound(NO_MATCHES);
  }, [open, compute]);

  // Text changes recompute once per frame; other updates only redraw.
  useEffect(() => {
    if (!open) return;
    let frame = 0;
    const schedule = (recompute: boolean) => {
      cancelAnimationFrame(frame);
      frame = requestAnimationFrame(() => (recompute ? compute(false) : setRevision((n) => n + 1)));
    };
    // While the bar is open, each recompute reads again only the blocks that edits touched.
    const index = createFindBlockIndex();
    indexRef.current = index;
    const stopUpdates = editor.registerUpdateListener((update) => {
      index.note(update);
      schedule(update.dirtyLeaves.size > 0 || update.dirtyElements.size > 0);
    });
    const { title } = pageParts(anchorElem);
    const onTitle = () => schedule(true);
    const onResize = () => {
      setStyle(barStyle(pageParts(anchorElem).scroller));
      schedule(false);
    };
    title?.addEventListener("input", onTitle);
    window.addEventListener("resize", onResize);
    const observer = new ResizeObserver(() => schedule(false));
    observer.observe(anchorElem);
    return () => {
      cancelAnimationFrame(frame);
      stopUpdates();
      indexRef.current = null;
      title?.removeEventListener("input", onTitle);
      window.removeEventListener("resize", onResize);
      observer.disconnect();
    };
  }, [open, editor, anchorElem, compute]);

  // Draw the matches, and reveal the current one.
  useEffect(() => {
    const painter = painterRef.current;
    if (!painter) return;
    if (!open) {
      painter.clear();
      titleLayerRef.current?.replaceChildren();
      return;
    }
    const { matches, current } = found;
    const ranges: Range[] = [];
    let currentRange = -1;
    const titleBoxes: HTMLElement[] = [];
    const { title, scroller } = pageParts(anchorElem);
    const tLayer = titleLayer();
    editor.getEditorState().read(() => {
      matches.forEach((match, index) => {
        if (match.block === 0) {
          if (!title || !tLayer) return;
          const className = index === current ? "pgw-find-hit current" : "pgw-find-hit";
          titleBoxes.push(
            ...boxesFor(
              titleRangeRects(title, match.start, match.end),
              tLayer.getBoundingClientRect(),
              className,
            ),
          );
          return;
        }
        const range = $blockRange(editor, blocksRef.current, match);
        if (!range) return;
        if (index === current) currentRange = ranges.length;
        ranges.push(range);
      });
    });
    painter.paint(ranges, currentRange);
    tLayer?.replaceChildren(...titleBoxes);
    const match = matches[current];
    if (!match) return;
    if (match.block > 0) {
      const key = blocksRef.current[match.block - 1]?.key;
      let revealed = false;
      editor.update(
        () => {
          const node = key ? $getNodeByKey(key) : null;
          revealed = node ? $revealNode(node) : false;
        },
        { discrete: true, tag: "skip-scroll-into-view" },
      );
      if (revealed) {
        inputRef.current?.focus();
        return; // the update listener redraws once the toggle's body is drawn
      }
    }
    const frame = requestAnimationFrame(() => {
      const barBottom =
        inputRef.current?.closest("[role=search]")?.getBoundingClientRect().bottom ?? 0;
      if (match.block === 0) {
        scrollRangeIntoView(title?.getBoundingClientRect(), title, scroller, barBottom, false);
        return;
      }
      const range = ranges[currentRange];
      scrollRangeIntoView(
        range?.getBoundingClientRect(),
        range?.startContainer.parentElement ?? null,
        scroller,
        barBottom,
        false,
      );
    });
    return () => cancelAnimationFrame(frame);
  }, [open, found, revision, editor, anchorElem, titleLayer]);

  const openFind = useCallback(() => {
    if (!open) {
      const active = document.activeElement;
      const { title } = pageParts(anchorElem);
      const root = editor.getRootElement();
      originRef.current = root?.contains(active)
        ? "editor"
        : active === title && title
          ? "title"
          : null;
      if (originRef.current === "editor") {
        const selected = window.getSelection()?.toString() ?? "";
        if (selected && selected.length <= SEED_MAX && !/[\r\n]/.test(selected)) setQuery(selected);
      }
      setStyle(barStyle(pageParts(anchorElem).scroller));
      setOpen(true);
    }
    setFocusAsked((n) => n + 1);
  }, [open, anchorElem, editor]);

  // The query takes the focus as the bar is drawn: keys typed right after the shortcut, before
  // the next frame, belong to the query and must not land in the page.
  useLayoutEffect(() => {
    if (!open) return;
    inputRef.current?.focus();
    inputRef.current?.select();
  }, [open, focusAsked]);

  const closeFind = useCallback(() => {
    const origin = originRef.current;
    const match = found.matches[found.current];
    setOpen(false);
    if (origin === "editor") {
      const block = match && match.block > 0 ? blocksRef.current[match.block - 1] : undefined;
      const points = block && match ? matchPoints(block, match.start, match.end) : null;
      if (points && editor.isEditable()) {
        editor.update(() => {
          const selection = $createRangeSelection();
          selection.anchor.set(points.start.key, points.start.offset, "text");
          selection.focus.set(points.end.key, points.end.offset, "text");
          $setSelection(selection);
        });
      }
      editor.focus();
    } else if (origin === "title") {
      pageParts(anchorElem).title?.focus();
    }
  }, [found, editor, anchorElem]);

  // The find shortcut, for the page on screen.
  useEffect(() => {
    if (!openable) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.defaultPrevented || !matchesShortcut(event, "page.find")) return;
      if (overlayOpen() || !isDisplayed(anchorElem)) return;
      event.preventDefault();
      openFind();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [anchorElem, openFind, openable]);

  // Where a jump lands: the element to bring into view and the rectangles to flash, measured
  // when asked; null while its text or anchor is not in the page yet.
  const locateJump = useCallback(
    (jump: PageJump): { target: Element; rects: () => DOMRect[] } | null => {
      const { title } = pageParts(anchorElem);
      let rects = (): DOMRect[] => [];
      let target: Element | null = null;
      editor.getEditorState().read(() => {
        if (jump.kind === "discussion") {
          const binding = getBinding();
          const data = discussionRef.current;
          const item =
            data.threads.find((thread) => thread.id === jump.itemId) ??
            data.suggestions.find((suggestion) => suggestion.id === jump.itemId);
          const resolved = binding && item ? $resolveAnchor(binding, item.anchor) : null;
          const range = resolved && domRange(editor, resolved.start, resolved.end);
          if (range) {
            rects = () => [...range.getClientRects()];
            target =
              range.startContainer.parentElement ?? editor.getElementByKey(resolved.start.key);
          }
          return;
        }
        const blocks = $findBlocks();
        const picked = pickJumpTarget([title?.value ?? "", ...blocks.map((b) => b.text)], jump);
        if (!picked) return;
        if (picked.block === 0) {
          target = title;
          rects = () => (title ? titleRangeRects(title, picked.start, picked.end) : []);
          return;
        }
        const block = blocks[picked.block - 1];
        const node = block ? $getNodeByKey(block.key) : null;
        if (node && $closedTogglesOf(node).length > 0) {
          queueMicrotask(() =>
            editor.update(() => {
              $revealNode(node.getLatest());
            }),
          );
          return; // tried again once the toggle is open
        }
        const range = $blockRange(editor, blocks, picked);
        if (range) {
          rects = () => [...range.getClientRects()];
          target = range.startContainer.parentElement;
        }
      });
      const found: Element | null = target;
      return found ? { target: found, rects } : null;
    },
    [anchorElem, editor, getBinding],
  );

  const landingRef = useRef<(() => void) | null>(null);
  const tryJump = useCallback(() => {
    const pending = jumpRef.current;
    if (!pending) return;
    if (Date.now() > pending.until) {
      jumpRef.current = null;
      return;
    }
    if (!locateJump(pending.jump)) return;
    jumpRef.current = null;
    // Blocks off screen stand at a guessed height until drawn, so a scroll measured now would
    // stop short of the hit on a long page; the place is measured once every block was drawn.
    landingRef.current?.();
    landingRef.current = afterWholePageDrawn(editor.getRootElement(), () => {
      landingRef.current = null;
      const landed = locateJump(pending.jump);
      if (!landed) return;
      // The page has just opened: it opens at the hit, flashed as it first shows, rather than
      // gliding there while the flash fades out of sight.
      scrollRangeIntoView(undefined, landed.target, pageParts(anchorElem).scroller, 0, true, true);
      flash(layerRef.current, landed.rects());
    });
  }, [anchorElem, editor, locateJump]);

  // Jumps left before the editor mounted, and those that come while it is open.
  useEffect(() => {
    const take = () => {
      const jump = takePageJump(pageId);
      if (!jump) return;
      jumpRef.current = { jump, until: Date.now() + JUMP_RETRY_MS };
      requestAnimationFrame(tryJump);
    };
    take();
    const stop = onPageRequest((id, kind) => {
      if (id !== pageId) return;
      if (kind === "jump") take();
      else if (openable && isDisplayed(anchorElem)) openFind();
    });
    const stopUpdates = editor.registerUpdateListener(() => {
      if (jumpRef.current) tryJump();
    });
    const drop = () => {
      jumpRef.current = null;
    };
    const scroller = pageParts(anchorElem).scroller ?? anchorElem;
    scroller.addEventListener("pointerdown", drop);
    scroller.addEventListener("keydown", drop);
    return () => {
      stop();
      stopUpdates();
      landingRef.current?.();
      scroller.removeEventListener("pointerdown", drop);
      scroller.removeEventListener("keydown", drop);
    };
  }, [pageId, editor, anchorElem, tryJump, openFind, openable]);

  useEffect(() => {
    if (jumpRef.current) tryJump();
  }, [discussion, tryJump]);

  if (!open) return null;
  return createPortal(
    <FindBar
      inputRef={inputRef}
      query={query}
      label={matchLabel(found.current, found.matches.length, query)}
      hasMatches={found.matches.length > 0}
      style={style}
      onQuery={setQuery}
      onStep={(direction) =>
        setFound((state) => ({
          ...state,
          current: stepMatch(state.current, state.matches.length, direction),
        }))
      }
      onClose={closeFind}
    />,
    document.body,
  );
}

/** Flashes the rectangles; measured with the layer at once, so scrolling afterwards keeps them aligned. */
function flash(layer: HTMLElement | null, rects: DOMRect[]): void {
  if (!layer || rects.length === 0) return;
  const className = prefersReducedMotion() ? "pgw-find-flash reduced" : "pgw-find-flash";
  const boxes = boxesFor(rects, layer.getBoundingClientRect(), className);
  layer.append(...boxes);
  setTimeout(() => boxes.forEach((box) => box.remove()), FLASH_REMOVE_MS);
}
