import {
  $createParagraphNode,
  $createTextNode,
  $isDecoratorNode,
  $isElementNode,
  $isParagraphNode,
  type LexicalNode,
  type ParagraphNode,
} from "lexical";
import { $isLinkPreviewNode } from "../nodes/LinkPreviewNode";

function $isBlock(node: LexicalNode): boolean {
  return ($isElementNode(node) || $isDecoratorNode(node)) && !node.isInline();
}

/** Turns any run of nodes into paragraphs: inline runs share one, every block starts a new one. */
export function $toParagraphs(nodes: readonly LexicalNode[]): ParagraphNode[] {
  const paragraphs: ParagraphNode[] = [];
  let open: ParagraphNode | null = null;
  const take = (node: LexicalNode): void => {
    if ($isParagraphNode(node)) {
      paragraphs.push(node);
      open = null;
    } else if ($isElementNode(node) && !node.isInline()) {
      const children = node.getChildren();
      open = null;
      if (children.some($isBlock)) {
        children.forEach(take);
        open = null;
      } else {
        paragraphs.push($createParagraphNode().splice(0, 0, children));
      }
    } else if ($isDecoratorNode(node) && !node.isInline()) {
      open = null;
      // A link preview keeps its address as text; other blocks have no text to keep.
      if ($isLinkPreviewNode(node)) {
        paragraphs.push($createParagraphNode().append($createTextNode(node.getURL())));
      }
    } else {
      if (!open) {
        open = $createParagraphNode();
        paragraphs.push(open);
      }
      open.append(node);
    }
  };
  nodes.forEach(take);
  return paragraphs;
}

/** Puts the paragraphs made from a run where the run was and removes what is left of it. */
export function $replaceWithParagraphs(run: readonly LexicalNode[]): ParagraphNode[] {
  const first = run[0];
  if (!first) return [];
  const marker = $createParagraphNode();
  first.insertBefore(marker);
  const paragraphs = $toParagraphs(run);
  for (const paragraph of paragraphs) marker.insertBefore(paragraph);
  for (const node of run) {
    if (node.isAttached() && !$isParagraphNode(node)) node.remove(true);
  }
  marker.remove(true);
  return paragraphs;
}
