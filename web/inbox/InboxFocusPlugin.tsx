import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { $getRoot, type LexicalEditor } from "lexical";
import { useEffect } from "react";
import {
  EMPTY_ATTR,
  HEAD_ATTR,
  HIDDEN_ATTR,
  registerInboxFocus,
  selectItemEnd,
} from "./inboxFocus";
import "./inbox.css";

/** Focus is asked for again this often while the card settles. */
const FOCUS_RETRY_MS = 50;
/** ...and for at most this long. */
const FOCUS_RETRY_LIMIT_MS = 3000;

const MARKERS = [HIDDEN_ATTR, HEAD_ATTR, EMPTY_ATTR];

function blockElements(editor: LexicalEditor): { key: string; element: HTMLElement }[] {
  return editor.getEditorState().read(() =>
    $getRoot()
      .getChildrenKeys()
      .flatMap((key) => {
        const element = editor.getElementByKey(key);
        return element ? [{ key, element }] : [];
      }),
  );
}

function setMarker(element: HTMLElement, name: string, on: boolean): void {
  if (on) element.setAttribute(name, "");
  else element.removeAttribute(name);
}

function hasFocus(editor: LexicalEditor): boolean {
  const root = editor.getRootElement();
  return root !== null && root.contains(document.activeElement);
}

/** Shows and edits exactly one inbox item of the page in this editor. */
export function InboxFocusPlugin({ itemId, focusSeq }: { itemId: string; focusSeq: number }) {
  const [editor] = useLexicalComposerContext();

  useEffect(() => {
    const mark = (keys: readonly string[] | null, headEmpty: boolean) => {
      for (const { key, element } of blockElements(editor)) {
        const index = keys?.indexOf(key) ?? -1;
        setMarker(element, HIDDEN_ATTR, index < 0);
        setMarker(element, HEAD_ATTR, index === 0);
        setMarker(element, EMPTY_ATTR, index === 0 && headEmpty);
      }
    };
    const stop = registerInboxFocus(editor, itemId, {
      onRange: mark,
      hasFocus: () => hasFocus(editor),
    });
    return () => {
      stop();
      for (const { element } of blockElements(editor))
        for (const name of MARKERS) element.removeAttribute(name);
    };
  }, [editor, itemId]);

  useEffect(() => {
    if (focusSeq === 0) return;
    const root = editor.getRootElement();
    let timer: ReturnType<typeof setInterval> | null = null;
    const started = Date.now();
    const stopRetry = () => {
      if (timer) clearInterval(timer);
      timer = null;
    };
    const tryFocus = (): boolean => {
      const element = editor.getRootElement();
      element?.focus({ preventScroll: true });
      selectItemEnd(editor, itemId);
      return hasFocus(editor);
    };
    if (!tryFocus()) {
      timer = setInterval(() => {
        if (tryFocus() || Date.now() - started >= FOCUS_RETRY_LIMIT_MS) stopRetry();
      }, FOCUS_RETRY_MS);
    }
    root?.addEventListener("keydown", stopRetry);
    root?.addEventListener("pointerdown", stopRetry);
    return () => {
      stopRetry();
      root?.removeEventListener("keydown", stopRetry);
      root?.removeEventListener("pointerdown", stopRetry);
    };
  }, [editor, itemId, focusSeq]);

  return null;
}
