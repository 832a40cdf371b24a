import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { registerMarkdownPaste } from "./registerMarkdownPaste";
import type { ImageImportResult } from "./replacePastedImage";

/** Props of the Markdown paste plugin. */
export interface MarkdownPastePluginProps {
  markdown?: boolean;
  importImage?: (url: string) => Promise<ImageImportResult>;
  onMessage?: (text: string) => void;
}

const isApple = (): boolean => /Mac|iPhone|iPad/.test(navigator.platform || navigator.userAgent);

/** Mounts Markdown paste, plain paste and pasted image fetching on the surrounding editor. */
export function MarkdownPastePlugin({
  markdown = true,
  importImage,
  onMessage,
}: MarkdownPastePluginProps) {
  const [editor] = useLexicalComposerContext();
  const latest = useRef({ importImage, onMessage });
  latest.current = { importImage, onMessage };
  const canImport = importImage !== undefined;
  const [progress, setProgress] = useState<number | null>(null);
  useEffect(
    () =>
      registerMarkdownPaste(editor, {
        markdown,
        importImage: canImport
          ? (url) => (latest.current.importImage as NonNullable<typeof importImage>)(url)
          : undefined,
        onMessage: (text) => latest.current.onMessage?.(text),
        readClipboardText: () => navigator.clipboard.readText(),
        isApple: isApple(),
        onProgress: setProgress,
        // The caret stays at the end of the paste, which the later chunks pushed down; the
        // window shows it again, as it would after a paste landed in one piece.
        onLanded: (closingKey) => {
          if (!editor.getRootElement()?.contains(document.activeElement)) return;
          editor.getElementByKey(closingKey)?.scrollIntoView({ block: "nearest" });
        },
      }),
    [editor, markdown, canImport],
  );
  if (progress === null) return null;
  // Drawn like the app's toasts, over the page rather than inside the editor's scrolling root.
  return createPortal(
    <div
      role="status"
      data-testid="paste-progress"
      className="pointer-events-none fixed bottom-6 left-1/2 z-[60] -translate-x-1/2 rounded-lg bg-[rgb(23,23,23)] px-4 py-2.5 text-sm text-white shadow-lg shadow-black/20 dark:border dark:border-[rgb(64,64,64)] dark:bg-[rgb(38,38,38)]"
    >
      {`Pasting… ${Math.round(progress * 100)}%`}
    </div>,
    document.body,
  );
}
