import * as Y from "yjs";

/** Name of the rich-text sequence that holds a page's editor state. */
export const ROOT_NAME = "root";

/** The root sequence of a page document. */
export function pageRoot(doc: Y.Doc): Y.XmlText {
  return doc.get(ROOT_NAME, Y.XmlText);
}

/** True when nothing was ever written into the page document. */
export function isEditorDocEmpty(doc: Y.Doc): boolean {
  return pageRoot(doc).length === 0;
}

/** True for a page that is empty or holds just one empty paragraph. */
export function hasNoContent(doc: Y.Doc): boolean {
  const root = pageRoot(doc);
  if (root.length === 0) return true;
  if (root.length !== 1) return false;
  const [only] = root.toDelta() as { insert: unknown }[];
  const block = only?.insert;
  return (
    block instanceof Y.XmlText && block.length === 0 && block.getAttribute("__type") === "paragraph"
  );
}

function typeOf(value: unknown): unknown {
  if (value instanceof Y.XmlText || value instanceof Y.XmlElement)
    return value.getAttribute("__type");
  if (value instanceof Y.Map) return value.get("__type");
  return undefined;
}

/** What a stored node without a readable type is reported as. */
export const UNTYPED_NODE = "(untyped)";

/** Decides whether a stored node type (and the shared type holding it) can be shown. */
export type NodeTypeTest = (type: string, shared: unknown) => boolean;

function isNodeValue(value: unknown): boolean {
  return value instanceof Y.XmlText || value instanceof Y.XmlElement || value instanceof Y.Map;
}

/** Adds every node type stored under a shared type that the test refuses; returns the set. */
export function unknownNodeTypes(
  shared: unknown,
  isKnown: NodeTypeTest,
  found: Set<string> = new Set(),
): Set<string> {
  // The document's own root carries no type; every node below it must.
  const nested = shared instanceof Y.AbstractType && shared._item !== null;
  if (nested && isNodeValue(shared)) {
    const type = typeOf(shared);
    if (typeof type !== "string") found.add(UNTYPED_NODE);
    else if (!isKnown(type, shared)) found.add(type);
  }
  if (shared instanceof Y.XmlText) {
    // Walking the sequence's items finds its embedded nodes without building its whole delta,
    // which matters when a large page is checked as it opens.
    for (let item = shared._start; item !== null; item = item.right) {
      if (!item.deleted && item.content instanceof Y.ContentType) {
        unknownNodeTypes(item.content.type, isKnown, found);
      }
    }
  }
  return found;
}
