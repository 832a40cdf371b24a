import { createHeadlessEditor } from "@lexical/headless";
import type { LexicalEditor } from "lexical";
import { EDITOR_NODES } from "../nodes/editorNodes";
import { EDITOR_THEME } from "../nodes/theme";
import { registerSafeLinks } from "../inline/safeLinks";
import { registerTableIntegrity } from "../table-rules/tableIntegrity";

/** A view-less editor with the page node list, table repair and safe links; errors reach the caller. */
export function createPgwHeadlessEditor(): LexicalEditor {
  const editor = createHeadlessEditor({
    namespace: "pagewell",
    nodes: [...EDITOR_NODES],
    theme: EDITOR_THEME,
    onError: (error) => {
      throw error;
    },
  });
  registerTableIntegrity(editor);
  registerSafeLinks(editor);
  return editor;
}
