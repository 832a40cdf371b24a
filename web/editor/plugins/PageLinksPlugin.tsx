import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useEffect, useMemo, useRef } from "react";
import { registerPageLinkClicks } from "./pageLinkClicks";
import { parsePageTitles, registerPageLinkTitles } from "./pageLinkTitles";

/** Opens linked pages on click. */
export function PageLinksPlugin({ onOpenPage }: { onOpenPage?: (pageId: string) => void }) {
  const [editor] = useLexicalComposerContext();
  const latest = useRef(onOpenPage);
  latest.current = onOpenPage;
  useEffect(() => registerPageLinkClicks(editor, (id) => latest.current?.(id)), [editor]);
  return null;
}

/** Renames page links when their pages are renamed. */
export function PageLinkTitlesPlugin({ titles }: { titles: string }) {
  const [editor] = useLexicalComposerContext();
  const map = useMemo(() => parsePageTitles(titles), [titles]);
  const current = useRef(map);
  current.current = map;
  const sync = useRef<() => void>(() => {});
  useEffect(() => {
    const registration = registerPageLinkTitles(editor, () => current.current);
    sync.current = registration.sync;
    return registration.dispose;
  }, [editor]);
  useEffect(() => sync.current(), [map]);
  return null;
}
