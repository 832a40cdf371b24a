// @vitest-environment node
import { $createParagraphNode, $createTextNode, $getRoot, type LexicalEditor } from "lexical";
import { expect, it } from "vitest";
import * as Y from "yjs";
import { $turnInto } from "../blocks/turnInto";
import { $removeBlock } from "../blocks/blockEdits";
import { BLOCK_TYPES } from "../blocks/blockTypes";
import { $createTable } from "../table-rules/tableModel";
import { attachSharedDoc } from "./attachSharedDoc";
import { deriveText } from "./derivedText";
import { createPgwHeadlessEditor } from "./headlessEditor";
import { bootstrapPageDoc } from "./newPageDoc";

const tick = () => new Promise((resolve) => setTimeout(resolve, 0));

/** A small seeded generator, so a failing run can be replayed from its printed seed. */
function seeded(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function randomEdit(editor: LexicalEditor, random: () => number, step: number): void {
  editor.update(
    () => {
      const blocks = $getRoot().getChildren();
      const block = blocks[Math.floor(random() * blocks.length)];
      const choice = random();
      if (!block || choice < 0.4) {
        $getRoot().append($createParagraphNode().append($createTextNode(`edit ${step}`)));
      } else if (choice < 0.7) {
        const type = BLOCK_TYPES[Math.floor(random() * BLOCK_TYPES.length)]?.type ?? "paragraph";
        $turnInto(block, type);
      } else if (choice < 0.85) {
        $removeBlock(block);
      } else {
        block.insertAfter($createTable(0, 0, { cells: [[`t${step}`, "b"], ["c"]] }));
      }
    },
    { discrete: true },
  );
}

it.each([1, 2, 3, 4, 5])(
  "three editors converge whatever order their updates arrive in (seed %i)",
  async (seed) => {
    const random = seeded(seed);
    const docs = [new Y.Doc(), new Y.Doc(), new Y.Doc()];
    bootstrapPageDoc(docs[0] as Y.Doc);
    for (const doc of docs.slice(1)) Y.applyUpdate(doc, Y.encodeStateAsUpdate(docs[0] as Y.Doc));
    const editors = docs.map((doc, index) => {
      const editor = createPgwHeadlessEditor();
      attachSharedDoc(editor, doc, `e${index}`);
      return editor;
    });
    const inbox: { to: number; update: Uint8Array }[] = [];
    docs.forEach((doc, from) =>
      doc.on("update", (update: Uint8Array, origin: unknown) => {
        if (origin === "remote") return;
        docs.forEach((_, to) => to !== from && inbox.push({ to, update }));
      }),
    );
    for (let step = 0; step < 40; step += 1) {
      randomEdit(editors[Math.floor(random() * editors.length)] as LexicalEditor, random, step);
      // Deliver a random part of the waiting messages, in random order.
      for (let n = Math.floor(random() * inbox.length); n > 0; n -= 1) {
        const [message] = inbox.splice(Math.floor(random() * inbox.length), 1);
        if (message) Y.applyUpdate(docs[message.to] as Y.Doc, message.update, "remote");
      }
      await tick();
    }
    while (inbox.length > 0) {
      const message = inbox.shift();
      if (message) Y.applyUpdate(docs[message.to] as Y.Doc, message.update, "remote");
      if (inbox.length === 0) await tick();
    }
    const [first, ...rest] = editors.map((editor) => editor.getEditorState().toJSON());
    for (const json of rest) expect(json, `seed ${seed}`).toEqual(first);
    const texts = editors.map((editor) => deriveText(editor));
    for (const text of texts.slice(1)) expect(text, `seed ${seed}`).toEqual(texts[0]);
  },
);
