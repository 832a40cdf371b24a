/** A node of a saved editor state, as the editor writes it: its type, maybe children or text. */
export interface JsonNode {
  type: string;
  children?: JsonNode[];
  text?: string;
  style?: string;
  [field: string]: unknown;
}

/** A saved editor state: a root whose children are the page's blocks. */
export interface EditorStateJson {
  root: JsonNode;
  [field: string]: unknown;
}

export function isElement(node: JsonNode): node is JsonNode & { children: JsonNode[] } {
  return Array.isArray(node.children);
}

/** The text of a node: text nodes' text, a line break as a newline, elements' children joined. */
export function nodeText(node: JsonNode): string {
  if (typeof node.text === "string") return node.text;
  if (node.type === "linebreak") return "\n";
  if (isElement(node)) return node.children.map(nodeText).join("");
  return "";
}

/**
 * Appends a marking style to every text node inside an element, putting styled copies in place
 * of the text nodes, which a structural copy shares with its original.
 */
export function appendStyleDeep(node: JsonNode, style: string): void {
  if (!isElement(node)) return;
  node.children = node.children.map((child) => {
    if (typeof child.text === "string") return { ...child, style: withStyle(child.style, style) };
    appendStyleDeep(child, style);
    return child;
  });
}

/** A copy of a state's elements and their child lists; leaves are shared with the original. */
export function copyStructure<T extends JsonNode>(node: T): T {
  return isElement(node) ? { ...node, children: node.children.map(copyStructure) } : node;
}

/** A node's style with another appended, after a space when it already had one. */
export function withStyle(current: unknown, style: string): string {
  return typeof current === "string" && current !== "" ? `${current} ${style}` : style;
}

/** A plain text node with a style, in the editor's saved form. */
export function styledText(text: string, style: string, format = 0): JsonNode {
  return { type: "text", text, format, style, mode: "normal", detail: 0, version: 1 };
}
