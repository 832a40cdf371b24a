import { $isCodeNode } from "@lexical/code";
import { $isLinkNode, $toggleLink } from "@lexical/link";
import { $getSelectionStyleValueForProperty, $patchStyleText } from "@lexical/selection";
import { $isTableCellNode } from "@lexical/table";
import { $findMatchingParent } from "@lexical/utils";
import {
  $createTextNode,
  $getSelection,
  $isElementNode,
  $isRangeSelection,
  type RangeSelection,
} from "lexical";
import { $createLinkNode } from "@lexical/link";
import { $getBlockAtNode } from "../blocks/blockQueries";
import { $getBlockType, type BlockType } from "../blocks/blockTypes";
import { $turnInto } from "../blocks/turnInto";
import type { SelectionFormat, ToolbarRect } from "./toolbarView";

/** The format of a range selection, or null for any other selection. */
export function $readSelectionFormat(): SelectionFormat | null {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return null;
  const anchor = selection.anchor.getNode();
  const link = $findMatchingParent(anchor, $isLinkNode);
  const block = $getBlockAtNode(anchor);
  const direction = $isElementNode(block) ? block.getDirection() : null;
  return {
    formats: {
      bold: selection.hasFormat("bold"),
      italic: selection.hasFormat("italic"),
      underline: selection.hasFormat("underline"),
      strikethrough: selection.hasFormat("strikethrough"),
      code: selection.hasFormat("code"),
    },
    isLink: link !== null,
    linkUrl: link?.getURL() ?? "",
    blockType: block ? $getBlockType(block) : null,
    inTable: $findMatchingParent(anchor, $isTableCellNode) !== null,
    direction: direction ?? "auto",
    color: $getSelectionStyleValueForProperty(selection, "color", ""),
    background: $getSelectionStyleValueForProperty(selection, "background-color", ""),
  };
}

/** Whether the floating toolbar has something to offer for this selection. */
export function $selectionShowsToolbar(selection: RangeSelection): boolean {
  if (selection.isCollapsed() || selection.getTextContent().trim() === "") return false;
  const block = $getBlockAtNode(selection.anchor.getNode());
  return !$isCodeNode(block);
}

/** Sets one CSS property of the selected text, or removes it for null. */
export function $setSelectionStyle(property: string, value: string | null): void {
  const selection = $getSelection();
  if ($isRangeSelection(selection)) $patchStyleText(selection, { [property]: value });
}

/** Turns the block at the selection into another kind; never inside a table cell. */
export function $turnSelectedInto(type: BlockType): void {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return;
  const anchor = selection.anchor.getNode();
  if ($findMatchingParent(anchor, $isTableCellNode)) return;
  const block = $getBlockAtNode(anchor);
  if (block) $turnInto(block, type);
}

/** Links the selected text to the address, inserts the address as a link at a caret, or unlinks for null. */
export function $applyLink(url: string | null): void {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return;
  if (url === null) {
    $toggleLink(null);
    return;
  }
  if (selection.isCollapsed()) {
    const link = $createLinkNode(url).append($createTextNode(url));
    selection.insertNodes([link]);
    link.selectNext(0, 0);
    return;
  }
  $toggleLink(url);
}

/** The rectangle of the browser selection, or of the element at a caret when asked; null without size. */
export function selectionRect(caretFallback: boolean): ToolbarRect | null {
  const selection = window.getSelection();
  if (!selection || selection.rangeCount === 0) return null;
  const range = selection.getRangeAt(0);
  let rect = range.getBoundingClientRect();
  if (rect.width === 0 && rect.height === 0 && caretFallback) {
    const start = range.startContainer;
    const element = start instanceof Element ? start : start.parentElement;
    if (element) rect = element.getBoundingClientRect();
  }
  if (rect.width === 0 && rect.height === 0) return null;
  return { left: rect.left, top: rect.top, bottom: rect.bottom, width: rect.width };
}
