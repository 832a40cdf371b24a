import type { LexicalEditor } from "lexical";

const ELEMENT_EDITABLE = Object.getOwnPropertyDescriptor(HTMLElement.prototype, "contentEditable");

/**
 * Spares every React commit a walk of the whole page while the editor has the focus.
 *
 * Before each commit React saves the focused element's selection, and for an editable element it
 * counts its way through every DOM node inside it to do so: on a long page that walk costs more
 * than the keystroke that led to the commit. React puts the saved selection back only when the
 * commit took the focus away, which no commit does to the editor's root, and the editor keeps its
 * own selection in any case. So the root answers the property React asks, `contentEditable`, with
 * "inherit"; the attribute, `isContentEditable` and editing itself are left as they are.
 */
export function registerCommitSelectionWalkSkip(editor: LexicalEditor): () => void {
  const hide = (root: HTMLElement) =>
    Object.defineProperty(root, "contentEditable", {
      configurable: true,
      get: () => "inherit",
      set(value: string) {
        ELEMENT_EDITABLE?.set?.call(root, value);
      },
    });
  const show = (root: HTMLElement) => delete (root as { contentEditable?: string }).contentEditable;
  let current: HTMLElement | null = null;
  const removeListener = editor.registerRootListener((root, previous) => {
    if (previous) show(previous);
    if (root) hide(root);
    current = root;
  });
  return () => {
    removeListener();
    if (current) show(current);
  };
}
