import {
  getAnchorAndFocusCollabNodesForUserState,
  type Binding,
  type UserState,
} from "@lexical/yjs";
import {
  $createRangeSelection,
  $getNodeByKey,
  $getRoot,
  $isElementNode,
  $isRangeSelection,
  $isRootNode,
  $isTextNode,
  $setSelection,
  type BaseSelection,
  type NodeKey,
  type PointType,
} from "lexical";
import * as Y from "yjs";
import type { Anchor } from "./suggestionDraft";

/** A place in the editor, as the editor's own points name it. */
export interface EditorPoint {
  key: NodeKey;
  offset: number;
  type: "text" | "element";
}

/** Selects from one point to the other; nothing changes when either is missing. */
export function $selectPoints(anchor: EditorPoint | null, focus: EditorPoint | null): void {
  if (!anchor || !focus) return;
  const selection = $createRangeSelection();
  selection.anchor.set(anchor.key, anchor.offset, anchor.type);
  selection.focus.set(focus.key, focus.offset, focus.type);
  $setSelection(selection);
}

/** An anchor turned back into editor points. */
export interface ResolvedAnchor {
  start: EditorPoint;
  end: EditorPoint;
  collapsed: boolean;
}

/** What the binding's node map holds for each editor node; only its shape is public. */
interface CollabNodeShape {
  getKey(): NodeKey;
  getOffset(): number;
  getSharedType(): Y.AbstractType<any>; // eslint-disable-line @typescript-eslint/no-explicit-any
  _parent?: { _xmlText: Y.XmlText } | null;
  _xmlText?: Y.XmlText;
  _text?: string;
}

function collabNode(binding: Binding, key: NodeKey): CollabNodeShape | null {
  return (binding.collabNodeMap.get(key) as CollabNodeShape | undefined) ?? null;
}

const isCollabText = (node: CollabNodeShape) => typeof node._text === "string" && !node._xmlText;

/** The relative position of an editor point, in JSON form, or null when it has none. */
export function $relativePositionOf(
  binding: Binding,
  point: Pick<PointType, "key" | "offset" | "type">,
  assoc: number,
): unknown {
  const node = collabNode(binding, point.key);
  if (!node) return null;
  let type = node.getSharedType();
  let index = point.offset;
  if (isCollabText(node)) {
    const parent = node._parent?._xmlText;
    const offset = node.getOffset();
    if (!parent || offset < 0) return null;
    type = parent;
    index = offset + 1 + point.offset;
  } else if (node._xmlText && point.type === "element") {
    const element = $getNodeByKey(point.key);
    if (!$isElementNode(element)) return null;
    index = 0;
    for (const child of element.getChildren().slice(0, point.offset)) {
      index += $isTextNode(child) ? child.getTextContentSize() + 1 : 1;
    }
  }
  if (!type.doc) return null;
  return Y.relativePositionToJSON(Y.createRelativePositionFromTypeIndex(type, index, assoc));
}

/** An anchor between two editor points given in document order. */
export function $anchorFromPoints(
  binding: Binding,
  start: Pick<PointType, "key" | "offset" | "type">,
  end: Pick<PointType, "key" | "offset" | "type">,
): Anchor | null {
  const same = start.key === end.key && start.offset === end.offset;
  const from = $relativePositionOf(binding, start, 0);
  const to = $relativePositionOf(binding, end, same ? 0 : -1);
  return from === null || to === null ? null : { start: from, end: to };
}

/** The anchor of a range selection, whichever way it was made. */
export function $anchorFromSelection(
  binding: Binding,
  selection: BaseSelection | null,
): Anchor | null {
  if (!$isRangeSelection(selection)) return null;
  const [start, end] = selection.isBackward()
    ? [selection.focus, selection.anchor]
    : [selection.anchor, selection.focus];
  return $anchorFromPoints(binding, start, end);
}

/** A relative position from its JSON form, or null when it does not parse. */
export function parseRelative(json: unknown): Y.RelativePosition | null {
  if (typeof json !== "object" || json === null) return null;
  try {
    return Y.createRelativePositionFromJSON(json);
  } catch {
    return null;
  }
}

function $pointOf(key: NodeKey, offset: number): EditorPoint | null {
  const node = $getNodeByKey(key);
  if (!node) return null;
  if ($isTextNode(node))
    return { key, offset: Math.min(Math.max(offset, 0), node.getTextContentSize()), type: "text" };
  if ($isElementNode(node))
    return { key, offset: Math.min(Math.max(offset, 0), node.getChildrenSize()), type: "element" };
  const parent = node.getParent();
  return parent
    ? { key: parent.getKey(), offset: node.getIndexWithinParent(), type: "element" }
    : null;
}

function $isAfter(a: EditorPoint, b: EditorPoint): boolean {
  const range = $createRangeSelection();
  range.anchor.set(a.key, a.offset, a.type);
  range.focus.set(b.key, b.offset, b.type);
  return range.isBackward();
}

/** Editor points for a stored anchor, or null when it no longer parses or resolves. */
export function $resolveAnchor(binding: Binding, anchor: unknown): ResolvedAnchor | null {
  if (typeof anchor !== "object" || anchor === null) return null;
  const { start, end } = anchor as { start?: unknown; end?: unknown };
  const anchorPos = parseRelative(start);
  const focusPos = parseRelative(end);
  if (!anchorPos || !focusPos) return null;
  let found: ReturnType<typeof getAnchorAndFocusCollabNodesForUserState>;
  try {
    found = getAnchorAndFocusCollabNodesForUserState(binding, {
      anchorPos,
      focusPos,
    } as UserState);
  } catch {
    return null;
  }
  if (!found.anchorCollabNode || !found.focusCollabNode) return null;
  const from = $pointOf(found.anchorCollabNode.getKey(), found.anchorOffset);
  const to = $pointOf(found.focusCollabNode.getKey(), found.focusOffset);
  if (!from || !to) return null;
  if ($isAfter(from, to)) return { start: to, end: to, collapsed: true };
  return { start: from, end: to, collapsed: from.key === to.key && from.offset === to.offset };
}

/** A position that stays at the start of a block whatever is edited around it. */
export function $blockAnchor(binding: Binding, key: NodeKey): unknown {
  const node = collabNode(binding, key);
  const type = node?.getSharedType();
  if (!type || !type.doc) return null;
  return Y.relativePositionToJSON(Y.createRelativePositionFromTypeIndex(type, 0, -1));
}

/** The top-level block a block anchor points into, or null when it is gone. */
export function $resolveBlockAnchor(binding: Binding, position: unknown): NodeKey | null {
  const relative = parseRelative(position);
  if (!relative) return null;
  const absolute = Y.createAbsolutePositionFromRelativePosition(relative, binding.doc);
  const type = absolute?.type as
    (Y.AbstractType<unknown> & { _collabNode?: CollabNodeShape }) | undefined;
  if (!type || type._item?.deleted) return null;
  const key = type._collabNode?.getKey();
  if (key === undefined || collabNode(binding, key)?.getSharedType() !== type) return null;
  const node = $getNodeByKey(key);
  if (!node || $isRootNode(node)) return null;
  if (node.getParent() === $getRoot()) return key;
  return node.getTopLevelElement()?.getKey() ?? null;
}
