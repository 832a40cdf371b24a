import {
  $createParagraphNode,
  $getRoot,
  $isDecoratorNode,
  $isElementNode,
  $isParagraphNode,
  type LexicalEditor,
} from "lexical";
import { scrollingAncestor } from "../../ui/metrics/scrollingAncestor";

/** How far a touch may move between press and lift and still count as a tap. */
export const TAP_SLOP_PX = 10;

const INTERACTIVE = [
  "input",
  "textarea",
  "select",
  "button",
  "a",
  '[role="button"]',
  '[role="menu"]',
  '[role="menuitem"]',
  '[role="dialog"]',
  '[role="listbox"]',
  '[role="option"]',
  "[tabindex]",
  '[contenteditable="true"]',
  '[contenteditable=""]',
  '[data-testid="slash-menu"]',
  "#pgw-slash-host",
].join(",");

/** The collapsed range where the text caret would land at a window point, or null. */
export function caretRangeAt(doc: Document, x: number, y: number): Range | null {
  const position = doc.caretPositionFromPoint?.(x, y);
  if (position) {
    const range = doc.createRange();
    range.setStart(position.offsetNode, position.offset);
    return range;
  }
  return doc.caretRangeFromPoint?.(x, y) ?? null;
}

/** The vertical distance from y to a box; 0 inside it. */
export function distanceToBox(box: { top: number; bottom: number }, y: number): number {
  if (y < box.top) return box.top - y;
  return y > box.bottom ? y - box.bottom : 0;
}

/** How a press below the text finds its line. */
export interface ClickBelowOptions {
  /**
   * Whether a new last line may be made for the caret. An editor whose every change is offered as
   * a suggestion keeps the caret at the end of the last line instead: a line made only to hold the
   * caret is no change anyone meant to suggest.
   */
  newLine?: boolean;
}

/** Places the caret in the text nearest to a point; false when it placed none. */
export function focusAtPoint(
  editor: LexicalEditor,
  x: number,
  y: number,
  options: ClickBelowOptions = {},
): boolean {
  const newLine = options.newLine ?? true;
  const content = editor.getRootElement();
  if (!content || !editor.isEditable()) return false;
  if (y < content.getBoundingClientRect().top) return false;
  const blocks = editor.getEditorState().read(() =>
    $getRoot()
      .getChildren()
      .map((node) => ({ element: editor.getElementByKey(node.getKey()), node })),
  );
  // Blocks a view hides (an inbox card shows one item of its page) take no caret.
  const shown = blocks.filter(
    (block) => block.element !== null && getComputedStyle(block.element).display !== "none",
  );
  const last = shown[shown.length - 1];
  if (!last || y > (last.element as HTMLElement).getBoundingClientRect().bottom) {
    let placed = true;
    editor.update(
      () => {
        const end = last ? last.node.getLatest() : $getRoot().getLastChild();
        if ($isParagraphNode(end) && end.getTextContentSize() === 0) end.select();
        else if (!newLine) {
          if ($isElementNode(end)) end.selectEnd();
          else placed = false;
        } else if (end && end.getNextSibling() !== null) {
          const line = $createParagraphNode();
          end.insertAfter(line);
          line.select();
        } else $getRoot().append($createParagraphNode()).select();
      },
      { discrete: true },
    );
    if (!placed) return false;
    content.focus({ preventScroll: true });
    return true;
  }
  let nearest = shown[0] as (typeof shown)[number];
  let best = Infinity;
  for (const block of shown) {
    const distance = distanceToBox((block.element as HTMLElement).getBoundingClientRect(), y);
    if (distance < best) {
      nearest = block;
      best = distance;
    }
  }
  if (editor.getEditorState().read(() => $isDecoratorNode(nearest.node))) return false;
  const box = (nearest.element as HTMLElement).getBoundingClientRect();
  const clamp = (value: number, low: number, high: number) =>
    Math.min(Math.max(value, low), Math.max(low, high));
  const doc = content.ownerDocument;
  const range = caretRangeAt(
    doc,
    clamp(x, box.left + 1, box.right - 1),
    clamp(y, box.top + 1, box.bottom - 1),
  );
  if (!range || !content.contains(range.startContainer)) return false;
  content.focus({ preventScroll: true });
  const selection = doc.getSelection();
  selection?.removeAllRanges();
  range.collapse(true);
  selection?.addRange(range);
  return true;
}

/** Whether a press is below the text or beside it, where it should bring the caret back. */
function countsAsBelow(editor: LexicalEditor, event: PointerEvent): boolean {
  const content = editor.getRootElement();
  const root = content?.closest(".pgw-editor-root");
  const target = event.target;
  if (!content || !root || !(target instanceof Element)) return false;
  if (target === content) {
    const last = content.lastElementChild;
    return !last || event.clientY > last.getBoundingClientRect().bottom;
  }
  if (root.contains(target) && target !== root) return false;
  return target.closest(INTERACTIVE) === null;
}

/** Presses below or beside the text put the caret in the nearest line, or a new last line. */
export function registerClickBelow(
  editor: LexicalEditor,
  fill: boolean,
  options: ClickBelowOptions = {},
): () => void {
  let detach = () => {};
  let pending: { id: number; x: number; y: number } | null = null;
  const onDown = (event: PointerEvent) => {
    if (event.button !== 0 || !editor.isEditable() || !countsAsBelow(editor, event)) return;
    const content = editor.getRootElement();
    if (event.pointerType === "touch") {
      if (content && event.clientY < content.getBoundingClientRect().top) return;
      event.preventDefault();
      pending = { id: event.pointerId, x: event.clientX, y: event.clientY };
      return;
    }
    if (focusAtPoint(editor, event.clientX, event.clientY, options)) event.preventDefault();
  };
  const onUp = (event: PointerEvent) => {
    const press = pending;
    pending = null;
    if (!press || press.id !== event.pointerId) return;
    const moved = Math.hypot(event.clientX - press.x, event.clientY - press.y);
    if (moved <= TAP_SLOP_PX) focusAtPoint(editor, press.x, press.y, options);
  };
  const stopRoot = editor.registerRootListener((content) => {
    detach();
    detach = () => {};
    if (!content) return;
    const target: EventTarget = fill
      ? content.ownerDocument
      : (scrollingAncestor(content) ?? content.closest(".pgw-editor-root") ?? content);
    target.addEventListener("pointerdown", onDown as EventListener);
    target.addEventListener("pointerup", onUp as EventListener);
    detach = () => {
      target.removeEventListener("pointerdown", onDown as EventListener);
      target.removeEventListener("pointerup", onUp as EventListener);
    };
  });
  return () => {
    stopRoot();
    detach();
  };
}
