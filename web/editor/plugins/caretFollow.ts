import { COLLABORATION_TAG, type LexicalEditor } from "lexical";
import { realTimers, type Timers } from "../../sync/timers";
import { TAP_SLOP_PX } from "./clickBelow";
import { bottomRoom, caretScrollDelta, visibleArea } from "./caretFollowMath";
import { listenPassiveCapture } from "./passiveCaptureListeners";
import { scrollingAncestor } from "../../ui/metrics/scrollingAncestor";

/** How long after a keystroke or focus the caret is kept in view. */
export const FOLLOW_WINDOW_MS = 700;
/** A second look after focus or a resize, once the keyboard has finished moving. */
export const SECOND_PASS_MS = 350;

/** What caret follow needs besides the editor. */
export interface CaretFollowOptions {
  bottomInset: () => number;
  timers?: Pick<Timers, "setTimeout" | "clearTimeout">;
  now?: () => number;
}

function caretRect(doc: Document): { top: number; bottom: number } | null {
  const selection = doc.getSelection();
  if (!selection?.focusNode) return null;
  const range = doc.createRange();
  range.setStart(selection.focusNode, selection.focusOffset);
  range.collapse(true);
  const rects = range.getClientRects();
  let rect: DOMRect | undefined = rects[rects.length - 1];
  if (!rect || rect.height === 0) {
    const element =
      selection.focusNode instanceof Element
        ? selection.focusNode
        : selection.focusNode.parentElement;
    rect = element?.getBoundingClientRect();
  }
  if (!rect || (rect.height === 0 && rect.top === 0)) return null;
  return { top: rect.top, bottom: rect.bottom };
}

/** Keeps the caret above the on-screen keyboard and bars while typing; returns a refocus and a cleanup. */
export function registerCaretFollow(
  editor: LexicalEditor,
  options: CaretFollowOptions,
): { refocus: () => void; dispose: () => void } {
  const timers = options.timers ?? realTimers;
  const now = options.now ?? (() => performance.now());
  let followUntil = 0;
  let userScrolled = false;
  let pointerDown = false;
  let frame: number | null = null;
  let touch: { x: number; y: number; moved: boolean } | null = null;
  const pending = new Set<unknown>();
  let content: HTMLElement | null = null;
  let detach = () => {};

  const later = (run: () => void, ms: number) => {
    const id = timers.setTimeout(() => {
      pending.delete(id);
      run();
    }, ms);
    pending.add(id);
  };
  const rootOf = (element: HTMLElement) =>
    element.closest<HTMLElement>(".pgw-editor-root") ?? element;
  const setRoom = (element: HTMLElement, room: number) => {
    if (room > 0) rootOf(element).style.setProperty("--pgw-kb-room", `${room}px`);
    else rootOf(element).style.removeProperty("--pgw-kb-room");
  };
  const focused = (element: HTMLElement) => element.ownerDocument.activeElement === element;

  const step = () => {
    const element = content;
    if (!element) return;
    if (!focused(element)) {
      setRoom(element, 0);
      return;
    }
    if (pointerDown) return;
    const view = element.ownerDocument.defaultView;
    if (!view) return;
    const scroller = scrollingAncestor(element);
    const box = scroller?.getBoundingClientRect() ?? null;
    const viewport = view.visualViewport;
    const area = visibleArea({
      scroller: box,
      innerHeight: view.innerHeight,
      viewport: viewport ? { offsetTop: viewport.offsetTop, height: viewport.height } : null,
      bottomInset: options.bottomInset(),
    });
    setRoom(element, bottomRoom(box?.bottom ?? view.innerHeight, area));
    if (userScrolled) return;
    const caret = caretRect(element.ownerDocument);
    if (!caret) return;
    const delta = Math.round(caretScrollDelta(caret, area));
    if (delta === 0) return;
    if (scroller) scroller.scrollTop += delta;
    else view.scrollBy(0, delta);
  };
  const schedule = () => {
    if (frame !== null) return;
    frame = requestAnimationFrame(() => {
      frame = null;
      step();
    });
  };
  const trigger = () => {
    userScrolled = false;
    followUntil = now() + FOLLOW_WINDOW_MS;
    schedule();
  };
  const refocus = () => {
    const element = content;
    if (!element) return;
    if (!focused(element)) {
      setRoom(element, 0);
      return;
    }
    followUntil = now() + FOLLOW_WINDOW_MS;
    schedule();
    later(schedule, SECOND_PASS_MS);
  };
  const stopFollowing = () => {
    followUntil = 0;
    userScrolled = true;
  };
  const following = () => now() < followUntil && !pointerDown;

  const stopRoot = editor.registerRootListener((element) => {
    detach();
    detach = () => {};
    content = element;
    if (!element) return;
    const doc = element.ownerDocument;
    const view = doc.defaultView;
    const onTouchStart = (event: TouchEvent) => {
      const point = event.touches[0];
      touch = point ? { x: point.clientX, y: point.clientY, moved: false } : null;
    };
    const onTouchMove = (event: TouchEvent) => {
      const point = event.touches[0];
      if (!touch || !point || touch.moved) return;
      if (Math.hypot(point.clientX - touch.x, point.clientY - touch.y) > TAP_SLOP_PX) {
        touch.moved = true;
        stopFollowing();
      }
    };
    const onTouchEnd = (event: TouchEvent) => {
      const tapped = touch && !touch.moved && element.contains(event.target as Node);
      touch = null;
      if (tapped) trigger();
    };
    const onBlur = () => later(() => !focused(element) && setRoom(element, 0), SECOND_PASS_MS);
    const onSelection = () => following() && schedule();
    const onPointerDown = () => (pointerDown = true);
    const onPointerUp = () => (pointerDown = false);
    const stopListening = listenPassiveCapture([
      [element, "keydown", trigger],
      [element, "beforeinput", trigger],
      [element, "input", trigger],
      [element, "compositionend", trigger],
      [element, "focus", refocus],
      [element, "blur", onBlur],
      [doc, "touchstart", onTouchStart as EventListener],
      [doc, "touchmove", onTouchMove as EventListener],
      [doc, "touchend", onTouchEnd as EventListener],
      [doc, "wheel", stopFollowing],
      [doc, "selectionchange", onSelection],
      [doc, "pointerdown", onPointerDown],
      [doc, "pointerup", onPointerUp],
      [doc, "pointercancel", onPointerUp],
      [view, "resize", refocus],
      [view?.visualViewport, "resize", refocus],
    ]);
    detach = () => {
      stopListening();
      setRoom(element, 0);
    };
  });
  const stopUpdates = editor.registerUpdateListener(({ tags, dirtyElements, dirtyLeaves }) => {
    if (tags.has(COLLABORATION_TAG) || (dirtyElements.size === 0 && dirtyLeaves.size === 0)) return;
    if (following()) schedule();
  });
  return {
    refocus,
    dispose() {
      stopRoot();
      stopUpdates();
      detach();
      if (frame !== null) cancelAnimationFrame(frame);
      for (const id of pending) timers.clearTimeout(id);
      pending.clear();
    },
  };
}
