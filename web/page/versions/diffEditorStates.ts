import { ADDED_STYLE, REMOVED_STYLE } from "./diffStyles";
import { wordCount } from "./diffWords";
import {
  appendStyleDeep,
  copyStructure,
  isElement,
  styledText,
  type EditorStateJson,
  type JsonNode,
} from "./editorJson";
import { diffInline } from "./inlineDiff";
import { leafBlocks, type LeafBlock } from "./leafBlocks";
import { BLOCK_CELL_LIMIT, diffSequences, internKeys } from "./sequenceDiff";

/** A marked copy of the newer state, with the words it added and removed. */
export interface StateDiff {
  state: EditorStateJson;
  added: number;
  removed: number;
}

const CONTAINERS = new Set(["root", "pgw-callout", "pgw-toggle-content"]);

/** Where the next removed block goes: after this node, found through its ancestors. */
interface Anchor {
  node: JsonNode;
  path: JsonNode[];
}

function removedKind(type: string): string {
  if (type === "horizontalrule") return "divider";
  if (type === "pgw-link-preview") return "link";
  return type.replace(/^pgw-/, "");
}

/** The struck-through form of a removed block. */
function removedForm(node: JsonNode): JsonNode {
  if (!isElement(node)) {
    return {
      type: "paragraph",
      direction: null,
      format: "",
      indent: 0,
      textFormat: 0,
      textStyle: "",
      version: 1,
      children: [styledText(`Removed ${removedKind(node.type)}`, REMOVED_STYLE, 2)],
    };
  }
  const copy = structuredClone(node);
  if (copy.children.length === 0) copy.children.push(styledText("¶", REMOVED_STYLE));
  else appendStyleDeep(copy, REMOVED_STYLE);
  return copy;
}

function insertAfterOnChain(chain: JsonNode[], at: number, node: JsonNode): void {
  const parent = chain[at]!;
  const siblings = parent.children!;
  const onChain = chain[at + 1];
  const index = onChain ? siblings.indexOf(onChain) : -1;
  siblings.splice(index + 1, 0, node);
}

function lastIndexWhere(chain: JsonNode[], test: (node: JsonNode) => boolean): number {
  for (let i = chain.length - 1; i >= 0; i--) if (test(chain[i]!)) return i;
  return -1;
}

/** Puts a removed block back after the anchor, in the nearest list or container; answers the new anchor. */
function putBack(root: JsonNode, anchor: Anchor | null, removed: LeafBlock): Anchor {
  const chain = anchor ? [...anchor.path, anchor.node] : [root];
  const node = removedForm(removed.node);
  if (node.type === "listitem") {
    const list = lastIndexWhere(chain, (n) => n.type === "list");
    if (list >= 0) {
      insertAfterOnChain(chain, list, node);
      return { node, path: chain.slice(0, list + 1) };
    }
    const parent = removed.path.at(-1);
    if (parent?.type === "list") {
      const wrapper: JsonNode = { ...parent, children: [node] };
      const at = placeBlock(root, chain, wrapper);
      return { node, path: [...at, wrapper] };
    }
  }
  return { node, path: placeBlock(root, chain, node) };
}

/** Inserts a block after the chain's child of its nearest container; answers the block's ancestors. */
function placeBlock(root: JsonNode, chain: JsonNode[], node: JsonNode): JsonNode[] {
  const container = lastIndexWhere(chain, (n) => CONTAINERS.has(n.type));
  if (container < 0) {
    root.children!.unshift(node);
    return [root];
  }
  insertAfterOnChain(chain, container, node);
  return chain.slice(0, container + 1);
}

function markAdded(block: LeafBlock): number {
  appendStyleDeep(block.node, ADDED_STYLE);
  return wordCount(block.text);
}

/**
 * Compares two saved editor states block by block, then word by word inside changed blocks.
 * Answers a copy of the newer state in which added words are underlined and removed words and
 * blocks are put back struck through; the inputs are left as they were.
 */
export function diffEditorStates(older: EditorStateJson | null, newer: EditorStateJson): StateDiff {
  const state = { ...newer, root: copyStructure(newer.root) };
  const oldBlocks = older ? leafBlocks(older.root) : [];
  const newBlocks = leafBlocks(state.root);
  const [oldKeys, newKeys] = internKeys(
    oldBlocks.map((b) => b.signature),
    newBlocks.map((b) => b.signature),
  );
  const ops = diffSequences(oldKeys, newKeys, BLOCK_CELL_LIMIT);
  let added = 0;
  let removed = 0;
  let anchor: Anchor | null = null;
  let gone: LeafBlock[] = [];
  let came: LeafBlock[] = [];

  const closeStretch = () => {
    const pairs = Math.min(gone.length, came.length);
    for (let k = 0; k < pairs; k++) {
      const before = gone[k]!;
      const after = came[k]!;
      if (isElement(before.node) && isElement(after.node)) {
        if (before.text !== after.text) {
          const counts = diffInline(after.node, before.text);
          added += counts.added;
          removed += counts.removed;
        }
      } else {
        putBack(state.root, anchor, before);
        removed += wordCount(before.text);
        added += markAdded(after);
      }
      anchor = after;
    }
    for (const before of gone.slice(pairs)) {
      if (isElement(before.node) && before.node.children.length === 0 && !before.text.trim()) {
        continue;
      }
      anchor = putBack(state.root, anchor, before);
      removed += wordCount(before.text);
    }
    for (const after of came.slice(pairs)) {
      added += markAdded(after);
      anchor = after;
    }
    gone = [];
    came = [];
  };

  for (const op of ops) {
    if (op.kind === "del") gone.push(oldBlocks[op.a]!);
    else if (op.kind === "add") came.push(newBlocks[op.b]!);
    else {
      closeStretch();
      anchor = newBlocks[op.b]!;
    }
  }
  closeStretch();
  return { state, added, removed };
}
