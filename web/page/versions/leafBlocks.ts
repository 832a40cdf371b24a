import { isElement, nodeText, type JsonNode } from "./editorJson";

/** A block whose children are all inline, with where it sits and what it says. */
export interface LeafBlock {
  node: JsonNode;
  /** Ancestors from the root down to the block's parent. */
  path: JsonNode[];
  /** The node's JSON without a list item's number, so renumbering is no change. */
  signature: string;
  text: string;
}

function isInline(node: JsonNode): boolean {
  return !isElement(node) || node.type === "link" || node.type === "autolink";
}

function signatureOf(node: JsonNode): string {
  if (node.type !== "listitem") return JSON.stringify(node);
  const { value: _number, ...rest } = node;
  return JSON.stringify(rest);
}

/** The leaf blocks of a node's subtree, in document order. */
export function leafBlocks(root: JsonNode): LeafBlock[] {
  const blocks: LeafBlock[] = [];
  const walk = (parent: JsonNode, path: JsonNode[]) => {
    for (const node of parent.children ?? []) {
      if (!isElement(node) || node.children.every(isInline)) {
        blocks.push({ node, path, signature: signatureOf(node), text: nodeText(node) });
      } else {
        walk(node, [...path, node]);
      }
    }
  };
  walk(root, [root]);
  return blocks;
}
