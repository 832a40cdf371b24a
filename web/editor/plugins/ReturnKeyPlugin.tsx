import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { IS_IOS } from "@lexical/utils";
import { useEffect } from "react";
import { registerReturnKey } from "./registerReturnKey";

/** On iOS, Return makes a new paragraph unless the Shift key itself is held. */
export function ReturnKeyPlugin() {
  const [editor] = useLexicalComposerContext();
  useEffect(() => (IS_IOS ? registerReturnKey(editor) : undefined), [editor]);
  return null;
}
