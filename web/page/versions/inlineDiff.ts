import { ADDED_STYLE, REMOVED_STYLE } from "./diffStyles";
import { diffWords, wordCount } from "./diffWords";
import { isElement, nodeText, styledText, withStyle, type JsonNode } from "./editorJson";

interface InlineLeaf {
  node: JsonNode;
  /** The link element around it, if any. */
  link: JsonNode | null;
}

interface Piece {
  node: JsonNode;
  link: JsonNode | null;
}

function flatten(children: readonly JsonNode[]): InlineLeaf[] {
  const leaves: InlineLeaf[] = [];
  for (const child of children) {
    if (isElement(child)) child.children.forEach((node) => leaves.push({ node, link: child }));
    else leaves.push({ node: child, link: null });
  }
  return leaves;
}

function regroupLinks(pieces: readonly Piece[]): JsonNode[] {
  const out: JsonNode[] = [];
  let open = null as { link: JsonNode; copy: JsonNode & { children: JsonNode[] } } | null;
  for (const { node, link } of pieces) {
    if (!link) {
      open = null;
      out.push(node);
      continue;
    }
    if (open?.link !== link) {
      open = { link, copy: { ...link, children: [] } };
      out.push(open.copy);
    }
    open.copy.children.push(node);
  }
  return out;
}

/**
 * Marks what changed inside one block: removed words come back struck through (always outside
 * links), added words are underlined, and the block's own inline nodes keep their formats and
 * links. Changes `node` in place and answers the words added and removed.
 */
export function diffInline(
  node: JsonNode & { children: JsonNode[] },
  oldText: string,
): { added: number; removed: number } {
  const leaves = flatten(node.children);
  const pieces: Piece[] = [];
  let added = 0;
  let removed = 0;
  let leafIndex = 0;
  let offset = 0;

  const take = (length: number, style: string | null) => {
    let remaining = length;
    while (remaining > 0 && leafIndex < leaves.length) {
      const leaf = leaves[leafIndex]!;
      const text = nodeText(leaf.node);
      if (typeof leaf.node.text !== "string" || leaf.node.mode === "token" || text === "") {
        // Line breaks, tokens (mentions) and inline objects are taken whole; empty ones cost nothing.
        const whole: JsonNode = { ...leaf.node };
        if (style && typeof whole.text === "string") whole.style = withStyle(whole.style, style);
        pieces.push({ node: whole, link: leaf.link });
        remaining -= text.length;
        leafIndex++;
        continue;
      }
      const size = Math.min(remaining, text.length - offset);
      const piece: JsonNode = { ...leaf.node, text: text.slice(offset, offset + size) };
      if (style) piece.style = withStyle(piece.style, style);
      pieces.push({ node: piece, link: leaf.link });
      remaining -= size;
      offset += size;
      if (offset === text.length) {
        leafIndex++;
        offset = 0;
      }
    }
  };

  for (const step of diffWords(oldText, nodeText(node))) {
    if (step.op === "del") {
      pieces.push({ node: styledText(step.text, REMOVED_STYLE), link: null });
      removed += wordCount(step.text);
    } else {
      take(step.text.length, step.op === "add" ? ADDED_STYLE : null);
      if (step.op === "add") added += wordCount(step.text);
    }
  }
  for (; leafIndex < leaves.length; leafIndex++) {
    const leaf = leaves[leafIndex]!;
    if (nodeText(leaf.node) === "") pieces.push({ node: { ...leaf.node }, link: leaf.link });
  }
  node.children = regroupLinks(pieces);
  return { added, removed };
}
