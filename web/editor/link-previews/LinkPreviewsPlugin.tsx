import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useEffect, useRef } from "react";
import type { LinkMetadata } from "./metadataCache";
import { registerLinkPreviews } from "./registerLinkPreviews";
import "./linkPreviews.css";

/** Props of the link previews plugin. */
export interface LinkPreviewsPluginProps {
  load?: (url: string) => Promise<LinkMetadata>;
  dark?: boolean;
  embedOrigin?: string;
  anchorElem?: HTMLElement;
  menus?: boolean;
}

/** Mounts the link previews on the surrounding editor. */
export function LinkPreviewsPlugin({
  load,
  dark = false,
  embedOrigin,
  anchorElem,
  menus = true,
}: LinkPreviewsPluginProps) {
  const [editor] = useLexicalComposerContext();
  const latestLoad = useRef(load);
  latestLoad.current = load;
  const hasLoader = load !== undefined;
  useEffect(
    () =>
      registerLinkPreviews(editor, {
        load: hasLoader
          ? (url) => (latestLoad.current as NonNullable<typeof load>)(url)
          : undefined,
        dark,
        embedOrigin,
        anchorElem,
        menus,
      }),
    [editor, hasLoader, dark, embedOrigin, anchorElem, menus],
  );
  return null;
}
