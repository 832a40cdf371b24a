import { $getRoot } from "lexical";
import { describe, expect, it, vi } from "vitest";
import * as Y from "yjs";
import { boundEditor, setBlocks, type FixtureBlock } from "../../collab/docFixtures";
import { undoManagerOf } from "../../editor/page-doc/attachSharedDoc";
import { toBase64 } from "../../sync/base64";
import { $isBodyEmpty, fillFromTemplate } from "./fillFromTemplate";
import { startFromTemplate, TEMPLATE_FAILED } from "./StartFromTemplateRow";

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

  it.each([
    ["the template cannot be opened", () => Promise.reject(new Error("store closed"))],
    ["the template does not decode", async () => toBase64(new Uint8Array([9, 9, 9, 9]))],
  ])("says it could not use the template when %s, and leaves the page", async (_, onStart) => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const page = boundEditor();
    setBlocks(page.editor, [""]);
    const messages: string[] = [];
    await startFromTemplate(page.editor, onStart, (text) => messages.push(text));
    expect(messages).toEqual([TEMPLATE_FAILED]);
    expect(error.mock.calls[0]?.[0]).toBe("[templates]");
    expect(page.editor.read($isBodyEmpty)).toBe(true);
    error.mockRestore();
  });

  it("fills the page from the picked template without a message, and does nothing when cancelled", async () => {
    const page = boundEditor();
    setBlocks(page.editor, [""]);
    const messages: string[] = [];
    await startFromTemplate(
      page.editor,
      async () => null,
      (text) => messages.push(text),
    );
    expect(page.editor.read($isBodyEmpty)).toBe(true);
    const update = toBase64(templateUpdate(["Agenda"]));
    await startFromTemplate(
      page.editor,
      async () => update,
      (text) => messages.push(text),
    );
    expect(texts(page)).toEqual(["Agenda"]);
    expect(messages).toEqual([]);
  });
});
