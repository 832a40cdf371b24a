import { $createParagraphNode, $isDecoratorNode, $isElementNode, type LexicalNode } from "lexical";
import {
  $createToggleContentNode,
  $createToggleTitleNode,
  $isToggleContentNode,
  $isToggleNode,
  $isToggleTitleNode,
  type ToggleContentNode,
  type ToggleNode,
  type ToggleTitleNode,
} from "./ToggleNode";

function $isBlockChild(node: LexicalNode): boolean {
  return ($isElementNode(node) || $isDecoratorNode(node)) && !node.isInline();
}

/** Settles a toggle into exactly one title followed by one body; strays go into the body. */
export function $normalizeToggle(toggle: ToggleNode): void {
  const children = toggle.getChildren();
  if (
    children.length === 2 &&
    $isToggleTitleNode(children[0]) &&
    $isToggleContentNode(children[1])
  ) {
    return;
  }
  const title = children.find($isToggleTitleNode) ?? $createToggleTitleNode();
  const body = children.find($isToggleContentNode) ?? $createToggleContentNode();
  const strays = children.filter((child) => child !== title && child !== body);
  toggle.append(title, body);
  for (const stray of strays) $moveIntoBody(stray, body);
}

function $moveIntoBody(stray: LexicalNode, body: ToggleContentNode): void {
  if ($isToggleTitleNode(stray)) {
    body.append($createParagraphNode().append(...stray.getChildren()));
    stray.remove();
  } else if ($isToggleContentNode(stray)) {
    // A body holds blocks; its blocks join the first body as they are.
    body.append(...stray.getChildren());
    stray.remove();
  } else if ($isBlockChild(stray)) {
    body.append(stray);
  } else {
    body.append($createParagraphNode().append(stray));
  }
}

/** A title that strayed out of a toggle becomes a paragraph. */
export function $normalizeToggleTitle(title: ToggleTitleNode): void {
  if ($isToggleNode(title.getParent())) return;
  const paragraph = $createParagraphNode().append(...title.getChildren());
  title.replace(paragraph);
}

/** A body keeps at least one block inside a toggle and dissolves anywhere else. */
export function $normalizeToggleContent(body: ToggleContentNode): void {
  if ($isToggleNode(body.getParent())) {
    if (body.isEmpty()) body.append($createParagraphNode());
    return;
  }
  for (const child of body.getChildren()) body.insertBefore(child);
  body.remove();
}
