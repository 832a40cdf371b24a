import { $createParagraphNode, $getRoot, createEditor, type LexicalEditor } from "lexical";
import { describe, expect, it, vi } from "vitest";
import { $createPageLink, pageLinkUrl } from "../inline/pageLinks";
import { EDITOR_NODES } from "../nodes/editorNodes";
import { registerPageLinkTitles } from "./pageLinkTitles";

const FIRST = "0f8fad5b-d9cb-469f-a165-70867728950e";
const SECOND = "11111111-2222-3333-4444-555555555555";

/** An editor showing in a page, as mutation listeners need. */
function pageEditor(): LexicalEditor {
  const editor = createEditor({
    namespace: "test",
    nodes: [...EDITOR_NODES],
    onError: (error) => {
      throw error;
    },
  });
  editor.setRootElement(document.createElement("div"));
  return editor;
}

const addLink = (editor: LexicalEditor, id: string, text: string) =>
  editor.update(
    () => $getRoot().append($createParagraphNode().append($createPageLink(pageLinkUrl(id), text))),
    { discrete: true },
  );

const texts = (editor: LexicalEditor) =>
  editor.getEditorState().read(() =>
    $getRoot()
      .getChildren()
      .map((node) => node.getTextContent()),
  );

describe("page link titles", () => {
  it("brings a new link up to its page's title, and every link once titles change", async () => {
    const editor = pageEditor();
    const titles = new Map([[FIRST, "First"]]);
    addLink(editor, FIRST, "Stale");
    const { sync, dispose } = registerPageLinkTitles(editor, () => titles);
    // A link already in the page waits for the titles to change; a new one is seen at once.
    addLink(editor, FIRST, "Old first");
    await vi.waitFor(() => expect(texts(editor)).toEqual(["Stale", "First"]));
    titles.set(FIRST, "Renamed").set(SECOND, "Second");
    addLink(editor, SECOND, "Old second");
    sync();
    await vi.waitFor(() => expect(texts(editor)).toEqual(["Renamed", "Renamed", "Second"]));
    dispose();
  });
});
