import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import {
  $isScrollableTablesActive,
  registerTablePlugin,
  setScrollableTablesActive,
  TableNode,
} from "@lexical/table";
import { useEffect } from "react";
import { registerLazyTableHandlers } from "./lazyTableHandlers";

/**
 * The table package's commands and integrity transforms, with cells that may merge and carry a
 * background, no nested tables and no horizontal scroll wrapper; each table's selection, pointer
 * and key handlers are attached only while it is in use. Tab belongs to our own table rules.
 */
export function TableHandlersPlugin() {
  const [editor] = useLexicalComposerContext();
  useEffect(() => {
    if ($isScrollableTablesActive(editor)) {
      setScrollableTablesActive(editor, false);
      // Registering a transform marks every table dirty, so each is drawn without the wrapper.
      editor.registerNodeTransform(TableNode, () => {})();
    }
  }, [editor]);
  useEffect(() => registerTablePlugin(editor), [editor]);
  useEffect(() => registerLazyTableHandlers(editor, false), [editor]);
  return null;
}
