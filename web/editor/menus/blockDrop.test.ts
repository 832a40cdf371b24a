// @vitest-environment node
import { $createParagraphNode, $createTextNode, $getRoot, type LexicalEditor } from "lexical";
import { describe, expect, it } from "vitest";
import { createPgwHeadlessEditor } from "../page-doc/headlessEditor";
import { $blockAt } from "./blockDrop";

describe("the block beside a height", () => {
  it("finds a shown block among blocks a view hides, without spinning", () => {
    const editor = createPgwHeadlessEditor();
    editor.update(
      () => {
        for (const text of ["a", "b", "hidden 1", "hidden 2", "hidden 3"])
          $getRoot().append($createParagraphNode().append($createTextNode(text)));
      },
      { discrete: true },
    );
    const keys = editor.getEditorState().read(() => $getRoot().getChildrenKeys());
    const rects = new Map(
      keys.map((key, i) => [
        key,
        i < 2 ? { top: i * 20, bottom: i * 20 + 18 } : { top: 0, bottom: 0 },
      ]),
    );
    const view = {
      getElementByKey: (key: string) => ({ getBoundingClientRect: () => rects.get(key) }),
    } as unknown as LexicalEditor;
    const at = (y: number) => editor.getEditorState().read(() => $blockAt(view, keys, y));
    expect(at(200)).toBe(keys[1]);
    expect(at(5)).toBe(keys[0]);
  });
});
