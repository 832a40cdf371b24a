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
      }),
    [editor, markdown, canImport],
  );
  const host = editor.getRootElement()?.closest(".pgw-editor-root");
  if (progress === null || !host) return null;
  return createPortal(
    <div
      role="status"
      data-testid="paste-progress"
      style={{
        position: "fixed",
        bottom: 24,
        insetInlineStart: "50%",
        transform: "translateX(-50%)",
        zIndex: 50,
        padding: "4px 12px",
        borderRadius: 999,
        font: "inherit",
        fontSize: "0.85em",
        color: "var(--pgw-muted)",
        background: "var(--pgw-callout-bg)",
      }}
    >
      {`Pasting… ${Math.round(progress * 100)}%`}
    </div>,
    host,
  );
}
