import { getDOMTextNode, type LexicalEditor } from "lexical";
import type { EditorPoint } from "./anchors";

/** The DOM place of an editor point, or null when it is not drawn. */
export function domPoint(editor: LexicalEditor, point: EditorPoint): [Node, number] | null {
  const element = editor.getElementByKey(point.key);
  if (!element) return null;
  if (point.type === "text") {
    const text = getDOMTextNode(element);
    if (text) return [text, Math.min(point.offset, text.length)];
    return [element, 0];
  }
  return [element, Math.min(point.offset, element.childNodes.length)];
}

/** The caret under the pointer, in whichever form the browser offers it. */
export function caretAt(x: number, y: number): [Node, number] | null {
  const doc = document as Document & {
    caretPositionFromPoint?: (x: number, y: number) => { offsetNode: Node; offset: number } | null;
  };
  if (doc.caretPositionFromPoint) {
    const position = doc.caretPositionFromPoint(x, y);
    return position ? [position.offsetNode, position.offset] : null;
  }
  const range = document.caretRangeFromPoint?.(x, y);
  return range ? [range.startContainer, range.startOffset] : null;
}
