import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useEffect, useRef } from "react";
import { registerCaretFollow } from "./caretFollow";

/** Keeps the caret in view above the on-screen keyboard and the bars covering `bottomInset` px. */
export function CaretFollowPlugin({ bottomInset }: { bottomInset: number }) {
  const [editor] = useLexicalComposerContext();
  const inset = useRef(bottomInset);
  inset.current = bottomInset;
  const follow = useRef<ReturnType<typeof registerCaretFollow> | null>(null);
  useEffect(() => {
    const registered = registerCaretFollow(editor, { bottomInset: () => inset.current });
    follow.current = registered;
    return () => {
      follow.current = null;
      registered.dispose();
    };
  }, [editor]);
  useEffect(() => follow.current?.refocus(), [bottomInset]);
  return null;
}
