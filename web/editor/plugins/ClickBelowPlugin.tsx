import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useEffect } from "react";
import { registerClickBelow } from "./clickBelow";

/**
 * A press below or beside the text brings the caret to the nearest line; with `newLine` off it
 * never makes a new last line for it.
 */
export function ClickBelowPlugin({ fill, newLine = true }: { fill: boolean; newLine?: boolean }) {
  const [editor] = useLexicalComposerContext();
  useEffect(() => registerClickBelow(editor, fill, { newLine }), [editor, fill, newLine]);
  return null;
}
