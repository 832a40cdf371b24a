import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useEffect, useRef } from "react";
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
      }),
    [editor, markdown, canImport],
  );
  return null;
}
