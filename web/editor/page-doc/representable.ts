import {
  DecoratorNode,
  ElementNode,
  LineBreakNode,
  RootNode,
  TextNode,
  type Klass,
  type LexicalEditor,
  type LexicalNode,
} from "lexical";
import * as Y from "yjs";
import type { NodeTypeTest } from "./docShape";

// Node properties that name the element drawn for a node; anything else would let a peer
// choose an arbitrary element, a script among them.
const TAG_RULES: Readonly<Record<string, Readonly<Record<string, readonly string[]>>>> = {
  heading: { __tag: ["h1", "h2", "h3", "h4", "h5", "h6"] },
  list: { __tag: ["ul", "ol"], __listType: ["bullet", "number", "check"] },
};

/** Properties a binding must look at again when a peer changes them. */
export const CHECKED_PROPERTIES = new Set(["__type", "__tag", "__listType"]);

function propertyOf(shared: unknown, key: string): unknown {
  if (shared instanceof Y.Map) return shared.get(key);
  if (shared instanceof Y.XmlText || shared instanceof Y.XmlElement)
    return shared.getAttribute(key);
  return undefined;
}

function extendsClass(klass: Klass<LexicalNode>, base: Klass<LexicalNode>): boolean {
  return klass === base || klass.prototype instanceof base;
}

function kindFits(klass: Klass<LexicalNode>, shared: unknown): boolean {
  if (shared instanceof Y.XmlText) {
    return extendsClass(klass, ElementNode) && !extendsClass(klass, RootNode);
  }
  if (shared instanceof Y.XmlElement) return extendsClass(klass, DecoratorNode);
  return extendsClass(klass, TextNode) || extendsClass(klass, LineBreakNode);
}

/** The node types an editor can show: registered, stored as their kind, with safe tags. */
export function representableIn(editor: LexicalEditor): NodeTypeTest {
  return (type, shared) => {
    const registered = editor._nodes.get(type);
    if (!registered || !kindFits(registered.klass, shared)) return false;
    const rules = TAG_RULES[type] ?? {};
    return Object.entries(rules).every(([key, allowed]) => {
      const value = propertyOf(shared, key);
      return value === undefined || (typeof value === "string" && allowed.includes(value));
    });
  };
}
