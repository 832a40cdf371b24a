import { $createCodeNode, $isCodeHighlightNode } from "@lexical/code";
import {
  $createListItemNode,
  $createListNode,
  $isListItemNode,
  $isListNode,
  type ListItemNode,
  type ListNode,
  type ListType,
} from "@lexical/list";
import {
  $createHeadingNode,
  $createQuoteNode,
  $isHeadingNode,
  $isQuoteNode,
} from "@lexical/rich-text";
import {
  $createLineBreakNode,
  $createParagraphNode,
  $createTextNode,
  $isElementNode,
  $isLineBreakNode,
  $isParagraphNode,
  $isTabNode,
  $isTextNode,
  type LexicalNode,
} from "lexical";
import { $createCalloutNode, $isCalloutNode } from "../nodes/CalloutNode";
import { $buildToggle, $isToggleNode } from "../nodes/ToggleNode";
import { $blockNodes, $isContentItem, $outerOfList, $selectBlockEnd } from "./blockQueries";
import { $getBlockType, isListBlockType, type BlockType } from "./blockTypes";
import { $follow, $joinAdjacentLists, $removeIfEmpty, $splitList } from "./listSurgery";
import { $copySavedForm } from "./savedCopy";

type Line = LexicalNode[];

function $plainLine(nodes: readonly LexicalNode[]): Line {
  return nodes.map((node) =>
    $isCodeHighlightNode(node) ? $createTextNode(node.getTextContent()) : node,
  );
}

function $itemLine(item: ListItemNode): Line {
  return item.getChildren().filter((child) => !$isListNode(child));
}

/** A block read as lines of inline nodes and a rest of whole blocks carried along. */
export function $linesAndRest(block: LexicalNode): { lines: Line[]; rest: LexicalNode[] } {
  const lines: Line[] = [];
  const rest: LexicalNode[] = [];
  if ($isListNode(block)) {
    const walk = (list: ListNode): void => {
      for (const item of list.getChildren()) {
        if (!$isListItemNode(item)) continue;
        const line = $itemLine(item);
        const nested = item.getChildren().filter($isListNode);
        if (line.length > 0 || nested.length === 0) lines.push(line);
        nested.forEach(walk);
      }
    };
    walk(block);
  } else if ($isListItemNode(block)) {
    lines.push($itemLine(block));
  } else if ($isToggleNode(block)) {
    lines.push(block.getTitle()?.getChildren() ?? []);
    rest.push(...(block.getContent()?.getChildren() ?? []));
  } else if ($isCalloutNode(block)) {
    let leading = true;
    for (const child of block.getChildren()) {
      leading &&= $isParagraphNode(child) || $isHeadingNode(child) || $isQuoteNode(child);
      if (leading && $isElementNode(child)) lines.push(child.getChildren());
      else rest.push(child);
    }
  } else {
    lines.push($isElementNode(block) ? block.getChildren() : []);
  }
  return { lines: lines.map($plainLine), rest };
}

function $textLevel(nodes: readonly LexicalNode[]): LexicalNode[] {
  // Inline elements such as links give up their text rather than losing it.
  return nodes.flatMap((node) =>
    $isTextNode(node) || $isLineBreakNode(node) || $isTabNode(node)
      ? [node]
      : $isElementNode(node) && node.isInline()
        ? $textLevel(node.getChildren())
        : [],
  );
}

function $newListItem(type: ListType, line: Line): ListItemNode {
  const item = $createListItemNode(type === "check" ? false : undefined);
  return item.append(...line);
}

/** The nodes that one block type builds from lines (and the rest, where the type takes it). */
export function $buildFromLines(
  type: BlockType,
  given: Line[],
  rest: LexicalNode[],
): { nodes: LexicalNode[]; usedRest: boolean } {
  const lines = given.length > 0 ? given : [[]];
  if (isListBlockType(type)) {
    const list = $createListNode(type).append(...lines.map((line) => $newListItem(type, line)));
    return { nodes: [list], usedRest: false };
  }
  if (type === "code") {
    const code = $createCodeNode();
    lines.forEach((line, index) => {
      if (index > 0) code.append($createLineBreakNode());
      code.append(...$textLevel(line));
    });
    return { nodes: [code], usedRest: false };
  }
  if (type === "toggle") {
    const [title = [], ...body] = lines;
    const bodyNodes = [...body.map((line) => $createParagraphNode().append(...line)), ...rest];
    return { nodes: [$buildToggle(title, bodyNodes)], usedRest: true };
  }
  if (type === "callout") {
    const callout = $createCalloutNode().append(
      ...lines.map((line) => $createParagraphNode().append(...line)),
      ...rest,
    );
    return { nodes: [callout], usedRest: true };
  }
  const make = (line: Line): LexicalNode => {
    if (type === "quote") return $createQuoteNode().append(...line);
    if (type === "paragraph") return $createParagraphNode().append(...line);
    return $createHeadingNode(type).append(...line);
  };
  return { nodes: lines.map(make), usedRest: false };
}

function $retypeItem(item: ListItemNode, type: ListType): ListItemNode {
  const list = item.getParentOrThrow<ListNode>();
  const copies = $blockNodes(item).map($copySavedForm);
  for (const copy of copies) {
    if ($isContentItem(copy)) copy.setChecked(type === "check" ? false : undefined);
  }
  const { after } = $splitList(list, item.getIndexWithinParent());
  if (!after) throw new Error("A list item always begins the part after its own index.");
  const newList = $createListNode(type).append(...copies);
  const outer = $outerOfList(after);
  outer.insertBefore(outer === after ? newList : $createListItemNode().append(newList));
  const moved = after.getChildren().slice(0, copies.length);
  moved.forEach((node) => node.remove(true));
  $removeIfEmpty(after);
  const joins = $joinAdjacentLists([newList]);
  return $follow(copies[0] as ListItemNode, joins);
}

function $replaceListItem(item: ListItemNode, nodes: LexicalNode[]): void {
  const list = item.getParentOrThrow<ListNode>();
  const { before, after } = $splitList(list, item.getIndexWithinParent());
  const anchorAfter = before ? $outerOfList(before) : null;
  const placeAt = (node: LexicalNode, index: number): void => {
    if (anchorAfter) {
      (index === 0 ? anchorAfter : (nodes[index - 1] as LexicalNode)).insertAfter(node);
    } else if (after) {
      $outerOfList(after).insertBefore(node);
    }
  };
  nodes.forEach(placeAt);
  if (after) {
    after.getFirstChild()?.remove(true);
    $removeIfEmpty(after);
  }
}

/** Turns a block into another block type and returns the resulting block, caret at its end. */
export function $turnInto(block: LexicalNode, type: BlockType): LexicalNode {
  if (isListBlockType(type) && $isListNode(block)) {
    if (block.getListType() !== type) block.setListType(type);
    const first = block.getFirstChild();
    if (first) $selectBlockEnd(first);
    return block;
  }
  if (isListBlockType(type) && $isListItemNode(block)) {
    const list = block.getParent();
    if ($isContentItem(block) && $isListNode(list) && list.getListType() !== type) {
      const retyped = $retypeItem(block, type);
      $selectBlockEnd(retyped);
      return retyped;
    }
    $selectBlockEnd(block);
    return block;
  }
  if (!$isListItemNode(block) && $getBlockType(block) === type) return block;
  const { lines, rest } = $linesAndRest(block);
  const { nodes, usedRest } = $buildFromLines(type, lines, rest);
  const placed = usedRest ? nodes : [...nodes, ...rest];
  const first = placed[0] as LexicalNode;
  if ($isListItemNode(block)) {
    $replaceListItem(block, placed);
  } else {
    block.insertAfter(first);
    placed.slice(1).reduce((previous, node) => previous.insertAfter(node), first);
    block.remove(true);
  }
  $selectBlockEnd(first);
  return first;
}
