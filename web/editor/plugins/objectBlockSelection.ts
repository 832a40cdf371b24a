import { mergeRegister } from "@lexical/utils";
import {
  $createNodeSelection,
  $createRangeSelectionFromDom,
  $getNearestNodeFromDOMNode,
  $getSelection,
  $isNodeSelection,
  $setSelection,
  CLICK_COMMAND,
  COMMAND_PRIORITY_LOW,
  type LexicalEditor,
  type LexicalNode,
} from "lexical";
import { caretRangeAt } from "./clickBelow";
import { $isObjectBlock } from "./objectDeletes";

const OBJECT_SELECTOR = "hr, .pgw-link-preview, .pgw-media";
const CONTROL_SELECTOR = "a, button, iframe, input, video, audio, [data-media-control]";

/** The element of an object block a pointer event hit, unless it hit one of its controls. */
export function objectBlockElement(target: EventTarget | null): HTMLElement | null {
  if (!(target instanceof Element) || target.closest(CONTROL_SELECTOR)) return null;
  return target.closest<HTMLElement>(OBJECT_SELECTOR);
}

function $objectBlockAt(element: HTMLElement): LexicalNode | null {
  let node = $getNearestNodeFromDOMNode(element);
  while (node && !$isObjectBlock(node)) node = node.getParent();
  return node;
}

/** Clicks select dividers, previews and media whole; selected ones carry the class "selected". */
export function registerObjectBlockSelection(editor: LexicalEditor): () => void {
  let marked: HTMLElement[] = [];
  const onMouseDown = (event: MouseEvent) => {
    if (event.button !== 0 || !objectBlockElement(event.target)) return;
    // Without this the browser moves its caret into the block's own markup.
    event.preventDefault();
    editor.getRootElement()?.focus({ preventScroll: true });
  };
  return mergeRegister(
    editor.registerCommand(
      CLICK_COMMAND,
      (event) => {
        const element = objectBlockElement(event.target);
        const current = $getSelection();
        if (element) {
          const block = $objectBlockAt(element);
          if (!block) return false;
          const selection =
            event.shiftKey && $isNodeSelection(current) ? current.clone() : $createNodeSelection();
          selection.add(block.getKey());
          $setSelection(selection);
          return true;
        }
        if (!$isNodeSelection(current)) return false;
        const root = editor.getRootElement();
        const range = root && caretRangeAt(root.ownerDocument, event.clientX, event.clientY);
        const dom = root?.ownerDocument.getSelection();
        if (!range || !dom || !root.contains(range.startContainer)) return false;
        dom.removeAllRanges();
        dom.addRange(range);
        $setSelection($createRangeSelectionFromDom(dom, editor));
        return false;
      },
      COMMAND_PRIORITY_LOW,
    ),
    editor.registerRootListener((root, previous) => {
      previous?.removeEventListener("mousedown", onMouseDown);
      root?.addEventListener("mousedown", onMouseDown);
    }),
    editor.registerUpdateListener(({ editorState }) => {
      const next = editorState.read(() => {
        const selection = $getSelection();
        if (!$isNodeSelection(selection)) return [];
        return selection
          .getNodes()
          .filter($isObjectBlock)
          .map((node) => editor.getElementByKey(node.getKey()))
          .filter((element): element is HTMLElement => element !== null);
      });
      for (const element of marked)
        if (!next.includes(element)) element.classList.remove("selected");
      for (const element of next) element.classList.add("selected");
      marked = next;
    }),
    () => {
      for (const element of marked) element.classList.remove("selected");
      marked = [];
    },
  );
}
