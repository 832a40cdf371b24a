import { $getRoot } from "lexical";
import { describe, expect, it } from "vitest";
import * as Y from "yjs";
import { boundEditor, setBlocks, type FixtureBlock } from "../../collab/docFixtures";
import { undoManagerOf } from "../../editor/page-doc/attachSharedDoc";
import { $isBodyEmpty, fillFromTemplate } from "./fillFromTemplate";

const texts = (page: ReturnType<typeof boundEditor>) =>
  page.editor.read(() =>
    $getRoot()
      .getChildren()
      .map((node) => node.getTextContent()),
  );

function templateUpdate(blocks: FixtureBlock[]): Uint8Array {
  const template = boundEditor();
  setBlocks(template.editor, blocks);
  return Y.encodeStateAsUpdate(template.doc);
}

describe("filling an empty page from a template", () => {
  it.each<[FixtureBlock[], boolean]>([
    [[], true],
    [[""], true],
    [["", ""], false],
    [["text"], false],
    [["[image]"], false],
  ])("body %j is empty: %s", (blocks, empty) => {
    const page = boundEditor();
    setBlocks(page.editor, blocks);
    expect(page.editor.read($isBodyEmpty)).toBe(empty);
  });

  it("replaces the empty body with the template's blocks as one undo step", async () => {
    const page = boundEditor();
    setBlocks(page.editor, [""]);
    undoManagerOf(page.editor)?.clear();
    expect(await fillFromTemplate(page.editor, templateUpdate(["Agenda", "Notes"]))).toBe(true);
    expect(texts(page)).toEqual(["Agenda", "Notes"]);
    undoManagerOf(page.editor)?.undo();
    await Promise.resolve();
    expect(page.editor.read($isBodyEmpty)).toBe(true);
  });

  it("leaves a page that was written in, and fills nothing from an empty template", async () => {
    const page = boundEditor();
    setBlocks(page.editor, ["typed meanwhile"]);
    expect(await fillFromTemplate(page.editor, templateUpdate(["Agenda"]))).toBe(false);
    expect(texts(page)).toEqual(["typed meanwhile"]);
    const empty = boundEditor();
    expect(await fillFromTemplate(empty.editor, templateUpdate([""]))).toBe(false);
  });
});
