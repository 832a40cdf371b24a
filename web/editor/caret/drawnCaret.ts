import type { LexicalEditor } from "lexical";
import { caretSpot } from "./caretCandidates";
import {
  affinityOfKey,
  emptyBlockCaret,
  fitCandidates,
  isTransparentColor,
  pickCaretLine,
  settleAffinity,
  type CaretAffinity,
  type CaretBox,
  type EmptyBlockLayout,
} from "./caretGeometry";
import { createFontProbe, isArabicChar, type CaretFont, type FontProbe } from "./fontProbe";
import { listenPassiveCapture } from "../plugins/passiveCaptureListeners";

/** What the drawn caret needs besides the editor. */
export interface DrawnCaretOptions {
  now?: () => number;
}

/** Containers that scroll sideways; a caret scrolled out of them is not drawn. */
const CLIPPING_CONTAINERS = ".pgw-code, .pgw-table-wrap";
const CLIP_SLACK_PX = 1;

interface Drawn {
  x: number;
  top: number;
  height: number;
  color: string;
}

const halfPixel = (value: number) => Math.round(value * 2) / 2;

function fontOf(element: Element): CaretFont {
  const style = getComputedStyle(element);
  return {
    style: style.fontStyle,
    weight: style.fontWeight,
    size: parseFloat(style.fontSize) || 16,
    family: style.fontFamily,
  };
}

function layoutOf(element: Element): EmptyBlockLayout {
  const rect = element.getBoundingClientRect();
  const style = getComputedStyle(element);
  return {
    left: rect.left,
    right: rect.right,
    top: rect.top,
    width: rect.width,
    height: rect.height,
    paddingLeft: parseFloat(style.paddingLeft) || 0,
    paddingRight: parseFloat(style.paddingRight) || 0,
    paddingTop: parseFloat(style.paddingTop) || 0,
    lineHeight: parseFloat(style.lineHeight),
    rtl: style.direction === "rtl",
  };
}

/** The caret's colour at an element, or null when it must not show (locked, selecting blocks). */
function caretColor(element: Element): string | null {
  const inline = element instanceof HTMLElement ? element.style.color : "";
  if (inline) return inline;
  const style = getComputedStyle(element);
  const custom = style.getPropertyValue("--pgw-caret").trim();
  const color = custom || style.color;
  return isTransparentColor(color) ? null : color;
}

function clippedAway(element: Element, box: CaretBox): boolean {
  const container = element.closest(CLIPPING_CONTAINERS);
  if (!container) return false;
  const rect = container.getBoundingClientRect();
  return (
    box.x < rect.left - CLIP_SLACK_PX ||
    box.x > rect.right + CLIP_SLACK_PX ||
    box.top + box.height < rect.top ||
    box.top > rect.bottom
  );
}

function elementOf(node: Node): Element | null {
  return node instanceof Element ? node : node.parentElement;
}

/** Draws the caret of one content element inside its editor root; returns a scheduler and a cleanup. */
function attachDrawnCaret(
  editor: LexicalEditor,
  content: HTMLElement,
  root: HTMLElement,
  now: () => number,
): { schedule: () => void; dispose: () => void } {
  const doc = content.ownerDocument;
  const view = doc.defaultView ?? window;
  root.classList.add("pgw-webkit-caret");
  const caret = doc.createElement("div");
  caret.className = "pgw-caret";
  caret.setAttribute("aria-hidden", "true");
  caret.setAttribute("data-testid", "webkit-caret");
  root.append(caret);
  const probe: FontProbe = createFontProbe(root);
  const metricsOf = (element: Element, char: string) =>
    probe.metrics(fontOf(element), isArabicChar(char));

  let affinity: CaretAffinity = { kind: "downstream" };
  let restart = false;
  let lastFocus: { node: Node; offset: number } | null = null;
  let drawn: Drawn | null = null;
  let frame: number | null = null;

  const hide = () => {
    restart = false;
    drawn = null;
    if (caret.hasAttribute("data-on")) caret.removeAttribute("data-on");
  };

  const show = (next: Drawn) => {
    const changed =
      !drawn ||
      drawn.x !== next.x ||
      drawn.top !== next.top ||
      drawn.height !== next.height ||
      drawn.color !== next.color;
    if (changed) {
      caret.style.transform = `translate(${next.x}px, ${next.top}px)`;
      caret.style.height = `${next.height}px`;
      caret.style.backgroundColor = next.color;
    }
    // A new phase swaps to the twin animation, so the caret shows solid again right away.
    if (changed || restart) caret.dataset.phase = caret.dataset.phase === "a" ? "b" : "a";
    if (!caret.hasAttribute("data-on")) caret.setAttribute("data-on", "");
    restart = false;
    drawn = next;
  };

  const update = () => {
    if (!editor.isEditable() || doc.activeElement !== content || !doc.hasFocus()) return hide();
    const selection = doc.getSelection();
    const focusNode = selection?.focusNode;
    if (!selection || !selection.isCollapsed || !focusNode || !content.contains(focusNode))
      return hide();
    const offset = selection.focusOffset;
    const moved = lastFocus?.node !== focusNode || lastFocus.offset !== offset;
    lastFocus = { node: focusNode, offset };

    const spot = caretSpot(focusNode, offset, metricsOf);
    const fontHost = spot.element ?? elementOf(focusNode);
    if (!fontHost) return hide();
    const metrics = metricsOf(fontHost, spot.char);
    const candidates = fitCandidates(spot.candidates, metrics);
    if (moved) affinity = settleAffinity(affinity, candidates, now());
    const block = elementOf(focusNode);
    const box =
      pickCaretLine(candidates, affinity) ??
      (block ? emptyBlockCaret(layoutOf(block), metricsOf(block, "")) : null);
    if (!box || clippedAway(fontHost, box)) return hide();
    const color = caretColor(fontHost);
    if (color === null) return hide();
    const origin = root.getBoundingClientRect();
    show({
      x: halfPixel(box.x - origin.left - 1),
      top: halfPixel(box.top - origin.top),
      height: halfPixel(box.height),
      color,
    });
  };

  const schedule = () => {
    if (frame !== null) return;
    frame = view.requestAnimationFrame(() => {
      frame = null;
      update();
    });
  };
  const onKeyDown = (event: KeyboardEvent) => {
    const focus = doc.getSelection()?.focusNode;
    const at = focus ? elementOf(focus) : null;
    const rtl = at ? getComputedStyle(at).direction === "rtl" : false;
    affinity = affinityOfKey(event, rtl) ?? affinity;
    restart = true;
    schedule();
  };
  const onPointer = (event: PointerEvent) => {
    affinity = { kind: "point", y: event.clientY, at: now() };
    restart = true;
    schedule();
  };
  const onFontsLoaded = () => {
    probe.clear();
    schedule();
  };

  // Test environments without layout lack ResizeObserver; the window's resize still applies.
  const resizes = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(schedule);
  resizes?.observe(root);
  const classes = new MutationObserver(schedule);
  for (const element of [root, content])
    classes.observe(element, { attributes: true, attributeFilter: ["class"] });
  const stopListening = listenPassiveCapture([
    [doc, "selectionchange", schedule],
    [content, "input", schedule],
    [content, "compositionstart", schedule],
    [content, "compositionupdate", schedule],
    [content, "compositionend", schedule],
    [content, "focus", schedule],
    [content, "blur", schedule],
    [view, "focus", schedule],
    [view, "blur", schedule],
    [view, "resize", schedule],
    [doc, "scroll", schedule],
    [doc, "keydown", onKeyDown as EventListener],
    [doc, "pointerdown", onPointer as EventListener],
    [doc, "pointerup", onPointer as EventListener],
    [doc.fonts, "loadingdone", onFontsLoaded],
  ]);
  schedule();

  return {
    schedule,
    dispose() {
      stopListening();
      resizes?.disconnect();
      classes.disconnect();
      if (frame !== null) view.cancelAnimationFrame(frame);
      caret.remove();
      probe.dispose();
      root.classList.remove("pgw-webkit-caret");
    },
  };
}

/** Hides the native caret of the editor and draws one fitted to the glyphs; returns the cleanup. */
export function registerWebKitCaret(editor: LexicalEditor, options: DrawnCaretOptions = {}) {
  const now = options.now ?? (() => performance.now());
  let attached: ReturnType<typeof attachDrawnCaret> | null = null;
  const stopRoot = editor.registerRootListener((content) => {
    attached?.dispose();
    attached = null;
    const root = content?.closest<HTMLElement>(".pgw-editor-root");
    if (content && root) attached = attachDrawnCaret(editor, content, root, now);
  });
  const schedule = () => attached?.schedule();
  const stopUpdates = editor.registerUpdateListener(schedule);
  const stopEditable = editor.registerEditableListener(schedule);
  return () => {
    stopRoot();
    stopUpdates();
    stopEditable();
    attached?.dispose();
    attached = null;
  };
}
