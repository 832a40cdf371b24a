import { $isListItemNode, $isListNode } from "@lexical/list";
import { $getSelectionStyleValueForProperty, $patchStyleText } from "@lexical/selection";
import { $findMatchingParent } from "@lexical/utils";
import {
  $getSelection,
  $isElementNode,
  $isRangeSelection,
  $isRootNode,
  type ElementNode,
  type LexicalNode,
} from "lexical";
import { getLastHighlight, highlightVar } from "../toolbar/highlightMemory";

function $textBlockOf(node: LexicalNode): ElementNode | null {
  return $findMatchingParent(
    node,
    (candidate): candidate is ElementNode =>
      $isElementNode(candidate) && !candidate.isInline() && !$isRootNode(candidate),
  );
}

/** First Mod+A selects the block holding the selection; returns false when it already is. */
export function $selectBlockFirst(): boolean {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return false;
  const block = $textBlockOf(selection.anchor.getNode());
  if (!block || block !== $textBlockOf(selection.focus.getNode())) return false;
  const text = block.getTextContent();
  if (text === "" || selection.getTextContent() === text) return false;
  block.select(0, block.getChildrenSize());
  return true;
}

/** Gives the selected text the last used highlight, or takes exactly that highlight off. */
export function $toggleHighlight(): void {
  const selection = $getSelection();
  if (!$isRangeSelection(selection) || selection.isCollapsed()) return;
  const highlight = highlightVar(getLastHighlight());
  const current = $getSelectionStyleValueForProperty(selection, "background-color", "");
  $patchStyleText(selection, { "background-color": current === highlight ? null : highlight });
}

/** Checks or unchecks the check-list line holding the caret; false when it is not in one. */
export function $toggleTodoAtCaret(): boolean {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return false;
  const item = $findMatchingParent(selection.anchor.getNode(), $isListItemNode);
  const list = item?.getParent();
  if (!item || !$isListNode(list) || list.getListType() !== "check") return false;
  item.toggleChecked();
  return true;
}
