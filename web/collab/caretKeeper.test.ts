// @vitest-environment node
import { $getRoot, $isElementNode, $isTextNode } from "lexical";
import { describe, expect, it } from "vitest";
import * as Y from "yjs";
import { registerCaretKeeper } from "./caretKeeper";
import { boundEditor, lineWithCaret, setBlocks, typeAtEnd, type BoundEditor } from "./docFixtures";

describe("registerCaretKeeper", () => {
  it.each([
    // Text another person puts where the caret is goes after it; by the framework's own rule the
    // caret would follow it to the end of the line.
    ["at the caret", (page: BoundEditor) => typeAtEnd(page, " far"), "The fox ran| far"],
    // Text put before the caret in the same line moves it along; by offset it would stay behind.
    [
      "earlier in the line",
      (page: BoundEditor) =>
        page.editor.update(
          () => {
            const block = $getRoot().getFirstChild();
            const node = $isElementNode(block) ? block.getFirstDescendant() : null;
            if ($isTextNode(node)) node.select(0, 0).insertText("So ");
          },
          { discrete: true },
        ),
      "So The fox ran|",
    ],
  ])("keeps the caret after the typed word when text lands %s", async (_where, change, shown) => {
    const page = boundEditor();
    setBlocks(page.editor, ["The fox"]);
    // The writer's client id sorts the writer's text after the typist's at the same place.
    page.doc.clientID = 2 ** 32 - 2;
    const typist = boundEditor(page.doc);
    typist.doc.clientID = 1;
    const stop = registerCaretKeeper(typist.editor, typist.handle.binding, () => true);
    typeAtEnd(typist, " ran");
    expect(lineWithCaret(typist)).toBe("The fox ran|");
    change(page);
    Y.applyUpdate(typist.doc, Y.encodeStateAsUpdate(page.doc, Y.encodeStateVector(typist.doc)));
    await Promise.resolve();
    expect(lineWithCaret(typist)).toBe(shown);
    stop();
  });
});
