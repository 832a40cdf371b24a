import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useEffect } from "react";
import { registerClickBelow } from "./clickBelow";

/** A press below or beside the text brings the caret to the nearest line. */
export function ClickBelowPlugin({ fill }: { fill: boolean }) {
  const [editor] = useLexicalComposerContext();
  useEffect(() => registerClickBelow(editor, fill), [editor, fill]);
  return null;
}
