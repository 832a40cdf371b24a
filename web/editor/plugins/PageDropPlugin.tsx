import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { DropLine } from "./DropLine";
import type { DropPosition } from "./dropPosition";
import { registerPageDrop, type PageLinkTarget } from "./pageDrop";

/** Props of page drops: the editor's anchor, this page, and how to link a dropped page. */
export interface PageDropPluginProps {
  anchorElem: HTMLElement;
  pageId: string;
  locked: boolean;
  onLinkPage: (pageId: string) => Promise<PageLinkTarget | null>;
}

/** Pages dragged from the sidebar become blocks holding a link where they are dropped. */
export function PageDropPlugin({ anchorElem, pageId, locked, onLinkPage }: PageDropPluginProps) {
  const [editor] = useLexicalComposerContext();
  const [line, setLine] = useState<DropPosition | null>(null);
  const latest = useRef({ locked, onLinkPage });
  latest.current = { locked, onLinkPage };
  useEffect(
    () =>
      registerPageDrop(editor, {
        anchorElem,
        pageId,
        isLocked: () => latest.current.locked,
        onLinkPage: (id) => latest.current.onLinkPage(id),
        showLine: setLine,
      }),
    [editor, anchorElem, pageId],
  );
  return line ? createPortal(<DropLine drop={line} kind="page-link" />, anchorElem) : null;
}
