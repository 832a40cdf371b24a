import {
  $isElementNode,
  $parseSerializedNode,
  type LexicalNode,
  type SerializedElementNode,
  type SerializedLexicalNode,
} from "lexical";

/** A node's saved JSON form with all its children, as a page document stores it. */
export function $exportSavedForm(node: LexicalNode): SerializedLexicalNode {
  const json = node.exportJSON();
  if ($isElementNode(node)) {
    (json as SerializedElementNode).children = node.getChildren().map($exportSavedForm);
  }
  return json;
}

/** A deep copy with new identities, made by saving the node and reading it back. */
export function $copySavedForm<T extends LexicalNode>(node: T): T {
  return $parseSerializedNode($exportSavedForm(node)) as T;
}
