import {
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  $isElementNode,
  $isTextNode,
  type ElementNode,
  type LexicalNode,
} from "lexical";

/** The page's block at this place, or null. */
export const $block = (index: number): LexicalNode | null => $getRoot().getChildAtIndex(index);

/** The page's block at this place when it is an element, or null. */
export function $element(index: number): ElementNode | null {
  const block = $block(index);
  return $isElementNode(block) ? block : null;
}

/** Adds text at the end of the last text inside a block, as typing there does. */
export function $appendText(node: LexicalNode | null, text: string): void {
  const last = $isElementNode(node) ? node.getLastDescendant() : null;
  if ($isTextNode(last)) last.setTextContent(last.getTextContent() + text);
}

/** A paragraph holding the text. */
export const $paragraph = (text: string) => $createParagraphNode().append($createTextNode(text));
