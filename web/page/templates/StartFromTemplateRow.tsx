import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { LayoutTemplate } from "lucide-react";
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import type { LexicalEditor } from "lexical";
import { fromBase64 } from "../../sync/base64";
import { $isBodyEmpty, fillFromTemplate } from "./fillFromTemplate";

/** Whether the editor's body is empty, kept current. */
export function useBodyEmpty(editor: LexicalEditor): boolean {
  const [empty, setEmpty] = useState(() => editor.getEditorState().read($isBodyEmpty));
  useEffect(
    () =>
      editor.registerUpdateListener(({ editorState }) => setEmpty(editorState.read($isBodyEmpty))),
    [editor],
  );
  return empty;
}

/** Says so when the template could not be read or laid into the page. */
export const TEMPLATE_FAILED = "Could not use the template";

/**
 * Picks a template with `onStart`, which answers its document update in base64 or null when
 * cancelled, and fills the empty page from it; a failure is logged and told through `onMessage`.
 */
export async function startFromTemplate(
  editor: LexicalEditor,
  onStart: () => Promise<string | null>,
  onMessage: (text: string) => void,
): Promise<void> {
  try {
    const update = await onStart();
    if (update !== null) await fillFromTemplate(editor, fromBase64(update));
  } catch (error) {
    console.error("[templates]", error);
    onMessage(TEMPLATE_FAILED);
  }
}

/** Offers an empty, editable page a start from a template. */
export function StartFromTemplateRow({
  onStart,
  onMessage,
}: {
  onStart: () => Promise<string | null>;
  onMessage: (text: string) => void;
}) {
  const [editor] = useLexicalComposerContext();
  const empty = useBodyEmpty(editor);
  const [editable, setEditable] = useState(() => editor.isEditable());
  useEffect(() => editor.registerEditableListener(setEditable), [editor]);
  const button = useRef<HTMLButtonElement | null>(null);
  // The editor's body reaches far down to take clicks, so the row sits under its first line,
  // measured again whenever the editor draws.
  useLayoutEffect(() => {
    if (!empty || !editable) return;
    const place = () => {
      const row = button.current;
      const line = editor.getRootElement()?.firstElementChild;
      const container = row?.offsetParent;
      if (!row || !line || !container) return;
      const box = container.getBoundingClientRect();
      const lineBox = line.getBoundingClientRect();
      row.style.top = `${lineBox.bottom - box.top + 8}px`;
      row.style.left = `${lineBox.left - box.left - 8}px`;
    };
    place();
    return editor.registerUpdateListener(place);
  }, [editor, empty, editable]);
  if (!empty || !editable) return null;
  return (
    <button
      ref={button}
      type="button"
      data-testid="start-from-template"
      className="pgw-start-template absolute flex items-center gap-2 rounded-md px-2 py-1 text-sm text-muted-foreground hover:bg-accent"
      onClick={() => void startFromTemplate(editor, onStart, onMessage)}
    >
      <LayoutTemplate aria-hidden size={16} />
      Start from a template…
    </button>
  );
}
