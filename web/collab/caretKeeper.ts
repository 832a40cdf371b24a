import type { Binding } from "@lexical/yjs";
import {
  $getSelection,
  $isRangeSelection,
  COLLABORATION_TAG,
  type LexicalEditor,
  type PointType,
} from "lexical";
import { $relativePositionOf, $resolveAnchor, $selectPoints, type EditorPoint } from "./anchors";

/** A selection as positions in the shared document, in their JSON form. */
export interface KeptSelection {
  anchor: unknown;
  focus: unknown;
}

/**
 * The selection as shared-document positions. A caret holds on to the character before it, the
 * one just typed, so that text another person's change puts at the same place lands after it; a
 * range holds on to what it covers.
 */
export function $keptSelection(binding: Binding): KeptSelection | null {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return null;
  const collapsed = selection.isCollapsed();
  const backward = selection.isBackward();
  const assoc = (isStart: boolean) => (collapsed || !isStart ? -1 : 0);
  const anchor = $relativePositionOf(binding, selection.anchor, assoc(!backward));
  const focus = $relativePositionOf(binding, selection.focus, assoc(backward));
  return anchor === null || focus === null ? null : { anchor, focus };
}

function $pointAt(binding: Binding, position: unknown): EditorPoint | null {
  return $resolveAnchor(binding, { start: position, end: position })?.start ?? null;
}

/** Selects the kept positions, whatever is selected now; nothing when they no longer resolve. */
export function $selectKept(binding: Binding, kept: KeptSelection): void {
  $selectPoints($pointAt(binding, kept.anchor), $pointAt(binding, kept.focus));
}

/** Selects the kept positions again; nothing changes when they no longer resolve. */
export function $restoreKeptSelection(binding: Binding, kept: KeptSelection): void {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return;
  const anchor = $pointAt(binding, kept.anchor);
  const focus = $pointAt(binding, kept.focus);
  if (!anchor || !focus) return;
  const same = (point: PointType, at: EditorPoint) =>
    point.key === at.key && point.offset === at.offset && point.type === at.type;
  if (same(selection.anchor, anchor) && same(selection.focus, focus)) return;
  selection.anchor.set(anchor.key, anchor.offset, anchor.type);
  selection.focus.set(focus.key, focus.offset, focus.type);
}

/** Whether the person is in the editor; a headless editor has no root element to be in. */
export function editorHasFocus(editor: LexicalEditor): boolean {
  if (editor._headless) return false;
  const root = editor.getRootElement();
  return root !== null && root.contains(root.ownerDocument.activeElement);
}

/**
 * Keeps the person's selection where they were typing while other people's changes (the page's
 * edits, a suggestion the page took) reach the editor. The framework puts it back by character
 * offset, or ties a caret to the character after it, which sends it to the end of the line when
 * text lands there; the selection is tied to the shared document's positions instead.
 */
export function registerCaretKeeper(
  editor: LexicalEditor,
  binding: Binding,
  hasFocus: () => boolean = () => editorHasFocus(editor),
): () => void {
  let kept: KeptSelection | null = null;
  return editor.registerUpdateListener(({ editorState, tags }) => {
    if (!tags.has(COLLABORATION_TAG)) {
      kept = editorState.read(() => $keptSelection(binding));
      return;
    }
    const saved = kept;
    if (!saved || !hasFocus()) return;
    editor.update(() => $restoreKeptSelection(binding, saved), { discrete: true });
  });
}
