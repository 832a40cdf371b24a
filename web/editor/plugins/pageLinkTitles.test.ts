import { LinkNode } from "@lexical/link";
import { $createParagraphNode, $getRoot, createEditor, type LexicalEditor } from "lexical";
import { describe, expect, it } from "vitest";
import { $createPageLink, pageLinkUrl } from "../inline/pageLinks";
import { registerPageLinkTitles } from "./pageLinkTitles";

const ONE = "0f8fad5b-d9cb-469f-a165-70867728950e";
const TWO = "11111111-2222-3333-4444-555555555555";

function mountedEditor(): LexicalEditor {
  const editor = createEditor({
    nodes: [LinkNode],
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

const settled = () => new Promise((resolve) => setTimeout(resolve, 0));
const text = (editor: LexicalEditor) =>
  editor.getEditorState().read(() => $getRoot().getTextContent());

describe("registerPageLinkTitles", () => {
  it("brings links made before and after it up to their titles, and again when a title changes", async () => {
    const editor = mountedEditor();
    addLink(editor, ONE, "Old one");
    let titles = new Map([
      [ONE, "One"],
      [TWO, "Two"],
    ]);
    const registration = registerPageLinkTitles(editor, () => titles);
    addLink(editor, TWO, "Old two");
    await settled();
    expect(text(editor)).toBe("One\n\nTwo");

    titles = new Map([[TWO, "Second"]]);
    registration.sync();
    await settled();
    expect(text(editor)).toBe("One\n\nSecond");
    registration.dispose();
  });
});
