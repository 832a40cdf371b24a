import { $isListItemNode, $isListNode, type ListItemNode } from "@lexical/list";
import { $getNodeByKey, type LexicalEditor, type LexicalNode, type NodeKey } from "lexical";
import {
  $blockNodes,
  $getDraggableBlock,
  $getNestedWrapper,
  $isContentItem,
  $isWrapperItem,
} from "../blocks/blockQueries";
import { $isCalloutNode } from "../nodes/CalloutNode";
import { $isToggleNode } from "../nodes/ToggleNode";

/** Where a dragged block lands: before or after a reference block, and where its line is drawn. */
export interface DropTarget {
  key: NodeKey;
  position: "before" | "after";
  /** The line's place in pixels from the anchor's top. */
  y: number;
  /** The line's inset in pixels from the anchor's start edge. */
  indent: number;
  rtl: boolean;
  /** The moved list item becomes a child of the item above (touch only). */
  nest: boolean;
}

/** The dragged block, and whether it is a list item (then the hit test opens nested lists). */
export interface DragInfo {
  key: NodeKey;
  nested: boolean;
}

interface Span {
  top: number;
  bottom: number;
}

interface Hit {
  node: LexicalNode;
  line: Span;
  box: Span;
  inner: LexicalNode | null;
}

type AnchorRect = Pick<DOMRect, "top" | "left" | "right">;

const spanOf = (rect: DOMRect | undefined): Span | null =>
  rect ? { top: rect.top, bottom: rect.bottom } : null;

function rectOf(editor: LexicalEditor, node: LexicalNode | null): DOMRect | undefined {
  return node ? editor.getElementByKey(node.getKey())?.getBoundingClientRect() : undefined;
}

/** The block among siblings at a height: the one containing it, else the nearer neighbour. */
function $pickSibling(
  editor: LexicalEditor,
  nodes: readonly LexicalNode[],
  y: number,
): { node: LexicalNode; span: Span } | null {
  // Rectangles are read only along the binary search: a long page has thousands of blocks.
  const spans = new Map<number, Span | null>();
  const spanAt = (index: number): Span | null => {
    if (!spans.has(index)) {
      const span = spanOf(rectOf(editor, nodes[index] ?? null));
      spans.set(index, span && span.bottom > span.top ? span : null);
    }
    return spans.get(index) ?? null;
  };
  const placedNear = (index: number): number => {
    for (let step = 0; step < nodes.length; step++) {
      if (index + step < nodes.length && spanAt(index + step)) return index + step;
      if (index - step >= 0 && spanAt(index - step)) return index - step;
    }
    return -1;
  };
  let low = 0;
  let high = nodes.length - 1;
  while (low < high) {
    const middle = placedNear((low + high) >> 1);
    if (middle < 0) return null;
    const [wasLow, wasHigh] = [low, high];
    if (spanAt(middle)!.bottom < y) low = Math.max(low, middle + 1);
    else high = Math.min(high, middle);
    // Blocks a view hides (an inbox card shows one item) can put the nearest shown block
    // outside the range; the search then stops where it stands rather than spin.
    if (low === wasLow && high === wasHigh) break;
  }
  const found = placedNear(low);
  if (found < 0) return null;
  const at = { node: nodes[found]!, span: spanAt(found)! };
  if (y >= at.span.top) return at;
  let previous = found - 1;
  while (previous >= 0 && !spanAt(previous)) previous--;
  if (previous < 0) return at;
  const above = { node: nodes[previous]!, span: spanAt(previous)! };
  return y - above.span.bottom <= at.span.top - y ? above : at;
}

function $hitAmong(
  editor: LexicalEditor,
  nodes: readonly LexicalNode[],
  y: number,
  drag: DragInfo,
): Hit | null {
  const picked = $pickSibling(editor, nodes, y);
  return picked ? $refine(editor, picked.node, picked.span, y, drag) : null;
}

function $refine(
  editor: LexicalEditor,
  node: LexicalNode,
  span: Span,
  y: number,
  drag: DragInfo,
): Hit | null {
  const isDragged = node.getKey() === drag.key;
  if ($isListNode(node)) return $hitAmong(editor, node.getChildren(), y, drag);
  if ($isWrapperItem(node)) {
    const nested = node.getChildren().find($isListNode);
    const above = node.getPreviousSibling();
    const aboveDragged = above?.getKey() === drag.key;
    if (nested && (!$isContentItem(above) || (drag.nested && !aboveDragged)))
      return $hitAmong(editor, nested.getChildren(), y, drag);
    const aboveSpan = spanOf(rectOf(editor, above));
    if (!above || !aboveSpan) return { node, line: span, box: span, inner: null };
    const box = { top: aboveSpan.top, bottom: span.bottom };
    return { node: above, line: box, box, inner: null };
  }
  if ($isContentItem(node)) {
    const wrapper = $getNestedWrapper(node);
    const wrapperSpan = spanOf(rectOf(editor, wrapper));
    if (!wrapper || !wrapperSpan) return { node, line: span, box: span, inner: null };
    if (drag.nested && !isDragged) {
      const first = wrapper.getChildren().find($isListNode)?.getChildren().find($isContentItem);
      return { node, line: span, box: span, inner: first ?? null };
    }
    const box = { top: span.top, bottom: wrapperSpan.bottom };
    return { node, line: box, box, inner: null };
  }
  if ($isToggleNode(node) && !isDragged && node.isOpen()) {
    const title = spanOf(rectOf(editor, node.getTitle()));
    const content = node.getContent();
    const children = content?.getChildren() ?? [];
    if (title && children.length > 0) {
      if (y > title.bottom) {
        const inside = $hitAmong(editor, children, y, drag);
        if (inside) return inside;
      }
      return { node, line: title, box: span, inner: children[0] ?? null };
    }
  }
  if ($isCalloutNode(node) && !isDragged) {
    const children = node.getChildren();
    const second = spanOf(rectOf(editor, children[1] ?? null));
    if (second) {
      if (y >= second.top) {
        const inside = $hitAmong(editor, children.slice(1), y, drag);
        if (inside) return inside;
      }
      return {
        node,
        line: { top: span.top, bottom: second.top },
        box: span,
        inner: children[1] ?? null,
      };
    }
  }
  return { node, line: span, box: span, inner: null };
}

/** The element whose box holds a block's marker: a list item's list, else the block itself. */
function markerRect(editor: LexicalEditor, node: LexicalNode): DOMRect | undefined {
  return rectOf(editor, $isListItemNode(node) ? node.getParent() : node);
}

/** The container a block is the last child of, with the block the drop goes after. */
function $containerOut(node: LexicalNode): LexicalNode | null {
  const parent = node.getParent();
  if (!parent || parent.getLastChild() !== ($getNestedWrapper(node) ?? node)) return null;
  if ($isListNode(parent)) {
    const wrapper = parent.getParent();
    if (!$isListItemNode(wrapper)) return null;
    const owner = wrapper.getPreviousSibling();
    return $isContentItem(owner) ? owner : null;
  }
  const holder = parent.getParent();
  if ($isToggleNode(holder) && holder.getContent() === parent) return holder;
  if ($isCalloutNode(parent) && parent.getFirstChild() !== node) return parent;
  return null;
}

function indentOf(
  editor: LexicalEditor,
  node: LexicalNode,
  anchor: AnchorRect,
  rtl: boolean,
): number {
  const element = editor.getElementByKey(node.getKey());
  const rect = element?.getBoundingClientRect();
  if (!element || !rect) return 0;
  const padding = $isListItemNode(node)
    ? parseFloat(getComputedStyle(element).paddingInlineStart) || 0
    : 0;
  const start = rtl ? anchor.right - rect.right : rect.left - anchor.left;
  return Math.max(0, Math.round(start + padding));
}

function isRtl(editor: LexicalEditor, node: LexicalNode): boolean {
  const element = editor.getElementByKey(node.getKey());
  return element ? getComputedStyle(element).direction === "rtl" : false;
}

function $inside(node: LexicalNode, dragKey: NodeKey): boolean {
  const dragged = $getNodeByKey(dragKey);
  if (!dragged) return false;
  const group = $blockNodes(dragged);
  return group.some((member) => member === node || member.isParentOf(node));
}

/** Where a block dragged to a point lands among the page's top-level blocks; read in an editor read. */
export function $dropAt(
  editor: LexicalEditor,
  keys: readonly NodeKey[],
  x: number,
  y: number,
  drag: DragInfo,
  anchor: AnchorRect,
): DropTarget | null {
  const nodes = keys.flatMap((key) => $getNodeByKey(key) ?? []);
  const hit = $hitAmong(editor, nodes, y, drag);
  if (!hit) return null;
  let node = hit.node;
  let position: "before" | "after";
  let at: number;
  if (hit.inner && y >= (hit.line.top + hit.line.bottom) / 2) {
    node = hit.inner;
    position = "before";
    at = rectOf(editor, hit.inner)?.top ?? hit.line.bottom;
  } else if (hit.inner || y < (hit.box.top + hit.box.bottom) / 2) {
    position = "before";
    at = hit.box.top;
  } else {
    position = "after";
    at = hit.box.bottom;
    for (;;) {
      const marker = markerRect(editor, node);
      const rtl = isRtl(editor, node);
      const before = marker ? (rtl ? x > marker.right : x < marker.left) : false;
      const out = before ? $containerOut(node) : null;
      if (!out) break;
      node = out;
      at = rectOf(editor, $getNestedWrapper(out) ?? out)?.bottom ?? at;
    }
  }
  if ($inside(node, drag.key) && node.getKey() !== drag.key) return null;
  const rtl = isRtl(editor, node);
  return {
    key: node.getKey(),
    position,
    y: at - anchor.top,
    indent: indentOf(editor, node, anchor, rtl),
    rtl,
    nest: false,
  };
}

/** The list item a nested drop would make the parent of the dragged item, if any. */
export function $nestParent(draggedKey: NodeKey, drop: DropTarget): ListItemNode | null {
  const reference = $getNodeByKey(drop.key);
  if (!$isContentItem(reference)) return null;
  const before = (node: LexicalNode): ListItemNode | null => {
    let previous = node.getPreviousSibling();
    if (previous && !$isContentItem(previous)) previous = previous.getPreviousSibling();
    return $isContentItem(previous) ? previous : null;
  };
  const candidate = drop.position === "after" ? reference : before(reference);
  if (candidate?.getKey() !== draggedKey) return candidate;
  return before(candidate);
}

/** The draggable block beside a height of the page, for the handle. */
export function $blockAt(
  editor: LexicalEditor,
  keys: readonly NodeKey[],
  y: number,
): NodeKey | null {
  const nodes = keys.flatMap((key) => $getNodeByKey(key) ?? []);
  const hit = $hitAmong(editor, nodes, y, { key: "", nested: true });
  if (!hit) return null;
  return ($getDraggableBlock(hit.node) ?? hit.node).getKey();
}
