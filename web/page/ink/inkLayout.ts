/** Reading the editor's laid-out blocks and placing the stored strokes over them. */
import type { Binding } from "@lexical/yjs";
import { $getRoot, type LexicalEditor, type LexicalNode } from "lexical";
import { getStroke } from "perfect-freehand";
import * as Y from "yjs";
import { $blockAnchor, $resolveBlockAnchor } from "../../collab/anchors";
import { placeStroke, strokeBounds, type InkBlock } from "./inkGeometry";
import { blockFingerprint, type InkStroke } from "./inkStrokes";
import { outlinePath, strokeOptions } from "./inkStyle";

/** A stroke where it is drawn, with its outline and bounds relative to its block's corner. */
export interface PlacedStroke {
  stroke: InkStroke;
  key: string;
  x: number;
  y: number;
  stale: boolean;
  path: string;
  bounds: ReturnType<typeof strokeBounds>;
}

// Text of a node version does not change, so its fingerprint is computed once.
const fingerprints = new WeakMap<LexicalNode, string>();

function offsetWithin(
  element: HTMLElement,
  page: HTMLElement,
): { left: number; top: number } | null {
  let left = 0;
  let top = 0;
  let current: HTMLElement | null = element;
  while (current && current !== page) {
    left += current.offsetLeft;
    top += current.offsetTop;
    current = current.offsetParent as HTMLElement | null;
  }
  return current === page ? { left, top } : null;
}

/** The editor's top-level blocks as laid out on the ink page element. */
export function readBlocks(editor: LexicalEditor, page: HTMLElement): InkBlock[] {
  return editor.read(() =>
    $getRoot()
      .getChildren()
      .flatMap((node, index) => {
        const element = editor.getElementByKey(node.getKey());
        const offset = element && offsetWithin(element, page);
        if (!element || !offset) return [];
        let fingerprint = fingerprints.get(node);
        if (fingerprint === undefined) {
          fingerprint = blockFingerprint(node.getTextContent());
          fingerprints.set(node, fingerprint);
        }
        return [
          {
            key: node.getKey(),
            index,
            left: offset.left,
            top: offset.top,
            bottom: offset.top + element.offsetHeight,
            fingerprint,
          },
        ];
      }),
  );
}

/** The stored anchor bytes of a block, or null when it has none. */
export function blockAnchorBytes(
  editor: LexicalEditor,
  binding: Binding,
  key: string,
): Uint8Array | null {
  const json = editor.read(() => $blockAnchor(binding, key));
  return json ? Y.encodeRelativePosition(Y.createRelativePositionFromJSON(json)) : null;
}

function anchorJson(bytes: Uint8Array): unknown {
  try {
    return Y.relativePositionToJSON(Y.decodeRelativePosition(bytes));
  } catch {
    return null;
  }
}

/** Per-stroke work that never changes for a stroke id: its decoded anchor and its outline. */
export class StrokeCache {
  private anchors = new Map<string, unknown>();
  private outlines = new Map<string, Pick<PlacedStroke, "path" | "bounds">>();

  anchor(stroke: InkStroke): unknown {
    if (!this.anchors.has(stroke.id)) this.anchors.set(stroke.id, anchorJson(stroke.anchor));
    return this.anchors.get(stroke.id);
  }

  outline(stroke: InkStroke): Pick<PlacedStroke, "path" | "bounds"> {
    let known = this.outlines.get(stroke.id);
    if (!known) {
      const outline = getStroke(
        stroke.points.map((point) => [...point]),
        strokeOptions(stroke.tool, stroke.width, true),
      );
      known = { path: outlinePath(outline), bounds: strokeBounds(stroke.points) };
      this.outlines.set(stroke.id, known);
    }
    return known;
  }
}

/** Where each stroke is drawn now; strokes whose block and text are both gone are left out. */
export function placeStrokes(
  editor: LexicalEditor,
  binding: Binding,
  strokes: readonly InkStroke[],
  blocks: readonly InkBlock[],
  cache: StrokeCache,
): PlacedStroke[] {
  const byKey = new Map(blocks.map((block) => [block.key, block]));
  return editor.read(() =>
    strokes.flatMap((stroke) => {
      const anchor = cache.anchor(stroke);
      const key = anchor === null ? null : $resolveBlockAnchor(binding, anchor);
      const placement = placeStroke(stroke, key, blocks, byKey);
      return placement ? [{ stroke, ...placement, ...cache.outline(stroke) }] : [];
    }),
  );
}

/** Whether two placements draw the same picture. */
export function samePlacements(a: readonly PlacedStroke[], b: readonly PlacedStroke[]): boolean {
  return (
    a.length === b.length &&
    a.every((entry, index) => {
      const other = b[index];
      return (
        other !== undefined &&
        other.stroke === entry.stroke &&
        other.x === entry.x &&
        other.y === entry.y &&
        other.stale === entry.stale
      );
    })
  );
}
