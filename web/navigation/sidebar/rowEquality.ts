import type { TreeNode } from "../../workspace/tree";

/**
 * True when two nodes show the same row and the same rows below it. The workspace rebuilds its
 * trees on every change, so rows compare what they show rather than object identity; unchanged
 * subtrees that kept their objects end the walk at once.
 */
export function sameShownNode(a: TreeNode, b: TreeNode): boolean {
  if (a === b) return true;
  if (
    a.id !== b.id ||
    a.title !== b.title ||
    a.icon !== b.icon ||
    a.iconImage !== b.iconImage ||
    a.template !== b.template ||
    a.depth !== b.depth ||
    a.children.length !== b.children.length
  )
    return false;
  for (let i = 0; i < a.children.length; i++) {
    const left = a.children[i];
    const right = b.children[i];
    if (!left || !right || !sameShownNode(left, right)) return false;
  }
  return true;
}
