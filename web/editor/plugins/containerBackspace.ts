import { $isListNode } from "@lexical/list";
import { $isTableNode } from "@lexical/table";
import {
  $isElementNode,
  $isTextNode,
  type ElementNode,
  type LexicalNode,
  type RangeSelection,
} from "lexical";
import { $getNestedWrapper, $isContentItem } from "../blocks/blockQueries";
import { $isCalloutNode } from "../nodes/CalloutNode";
import {
  $isToggleContentNode,
  $isToggleNode,
  $isToggleTitleNode,
  $unwrapToggle,
} from "../nodes/ToggleNode";

/** Backspace at the very start of a toggle's title turns the toggle into plain blocks. */
export function $backspaceInToggleTitle(selection: RangeSelection): boolean {
  const anchor = selection.anchor.getNode();
  const title = $isToggleTitleNode(anchor) ? anchor : anchor.getParent();
  if (!$isToggleTitleNode(title) || selection.anchor.offset !== 0) return false;
  if (anchor !== title && title.getFirstChild() !== anchor) return false;
  const toggle = title.getParent();
  if (!$isToggleNode(toggle)) return false;
  $unwrapToggle(toggle);
  return true;
}

/** The last block inside a container that text can be merged into, or null. */
export function $lastTextBlock(node: LexicalNode | null): ElementNode | null {
  if (!node) return null;
  if ($isToggleNode(node)) {
    return node.isOpen()
      ? $lastTextBlock(node.getContent()?.getLastChild() ?? null)
      : node.getTitle();
  }
  if ($isCalloutNode(node) || $isListNode(node)) return $lastTextBlock(node.getLastChild());
  if ($isContentItem(node)) {
    const wrapper = $getNestedWrapper(node);
    return wrapper ? $lastTextBlock(wrapper.getFirstChild()) : node;
  }
  if ($isListNode(node.getParent()) && $isElementNode(node))
    return $lastTextBlock(node.getFirstChild());
  return $isElementNode(node) && !node.isInline() ? node : null;
}

function $mergeInto(target: ElementNode, paragraph: ElementNode): void {
  const last = target.getLastDescendant();
  if ($isTextNode(last)) last.select(last.getTextContentSize(), last.getTextContentSize());
  else target.selectEnd();
  target.append(...paragraph.getChildren());
  paragraph.remove();
}

/** Backspace at the start of a paragraph next to a toggle, callout or table; false when none applies. */
export function $backspaceBesideContainer(paragraph: ElementNode): boolean {
  const parent = paragraph.getParent();
  if ($isToggleContentNode(parent) && parent.getFirstChild() === paragraph) {
    const title = parent.getParent();
    if (!$isToggleNode(title)) return false;
    const heading = title.getTitle();
    if (!heading) return false;
    const onlyEmpty = parent.getChildrenSize() === 1 && paragraph.getTextContentSize() === 0;
    if (onlyEmpty) heading.selectEnd();
    else $mergeInto(heading, paragraph);
    return true;
  }
  const previous = paragraph.getPreviousSibling();
  if ($isToggleNode(previous) || $isCalloutNode(previous)) {
    const target = $lastTextBlock(previous);
    if (!target) return false;
    $mergeInto(target, paragraph);
    return true;
  }
  if ($isTableNode(previous)) {
    if (paragraph.getTextContentSize() === 0) paragraph.remove();
    const lastRow = previous.getLastChild();
    const cell = $isElementNode(lastRow) ? lastRow.getLastChild() : null;
    if ($isElementNode(cell)) cell.selectEnd();
    return true;
  }
  return false;
}
