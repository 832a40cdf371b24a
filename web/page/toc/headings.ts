import { $isHeadingNode } from "@lexical/rich-text";
import { $getNodeByKey, $getRoot, type LexicalNode, type UpdateListenerPayload } from "lexical";
import { $touchedChildren } from "../../editor/page-doc/touchedChildren";

/** A heading of the page as its table of contents lists it. */
export interface Heading {
  key: string;
  level: number;
  text: string;
}

const LEVELS: Record<string, number> = { h1: 1, h2: 2, h3: 3 };

function headingOf(node: LexicalNode | null | undefined): Heading | null {
  if (!$isHeadingNode(node)) return null;
  const level = LEVELS[node.getTag()];
  return level ? { key: node.getKey(), level, text: node.getTextContent().trim() } : null;
}

/** The page's headings of the levels the contents list, in order. */
export function $headings(): Heading[] {
  const headings: Heading[] = [];
  for (const node of $getRoot().getChildren()) {
    const heading = headingOf(node);
    if (heading) headings.push(heading);
  }
  return headings;
}

/**
 * The page's headings after an update, from those before it: only the blocks the update touched
 * are read, unless it changed the page's list of blocks. Runs inside a read of the new state.
 */
export function $headingsAfter(
  before: readonly Heading[],
  { prevEditorState, dirtyElements, dirtyLeaves }: UpdateListenerPayload,
): readonly Heading[] {
  const prevNodeMap = prevEditorState._nodeMap;
  const touched = $touchedChildren("root", prevNodeMap, dirtyElements, dirtyLeaves);
  if (touched === null) return $headings();
  const listed = new Set(before.map((heading) => heading.key));
  let changed = false;
  for (const key of touched) {
    const heading = headingOf($getNodeByKey(key));
    // A block that turns into a listed heading where none was needs its place found.
    if (heading && !listed.has(key)) return $headings();
    changed ||= listed.has(key);
  }
  if (!changed) return before;
  const touchedKeys = new Set(touched);
  return before.flatMap((heading) => {
    if (!touchedKeys.has(heading.key)) return [heading];
    return headingOf($getNodeByKey(heading.key)) ?? [];
  });
}

/** Whether two lists of headings read the same. */
export const sameHeadings = (a: readonly Heading[], b: readonly Heading[]) =>
  a.length === b.length &&
  a.every((h, i) => h.key === b[i]?.key && h.text === b[i]?.text && h.level === b[i]?.level);
