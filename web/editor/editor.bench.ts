// @vitest-environment node
import { $createListItemNode, $createListNode } from "@lexical/list";
import { $createHeadingNode, $createQuoteNode } from "@lexical/rich-text";
import {
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  $isTextNode,
  type LexicalNode,
} from "lexical";
import { bench, describe } from "vitest";
import * as Y from "yjs";
import { $buildToggle } from "./nodes/ToggleNode";
import { $createCalloutNode } from "./nodes/CalloutNode";
import { $createMediaNode } from "./nodes/MediaNode";
import { attachSharedDoc } from "./page-doc/attachSharedDoc";
import { deriveText } from "./page-doc/derivedText";
import { createPgwHeadlessEditor } from "./page-doc/headlessEditor";
import { writeNewPageDoc } from "./page-doc/newPageDoc";
import { $createTable } from "./table-rules/tableModel";

const BLOCKS = 2000;
const words = (i: number) =>
  `Block ${i} holds a sentence of ordinary notes with some length to it.`;

function $block(i: number): LexicalNode {
  const text = () => $createTextNode(words(i));
  switch (i % 10) {
    case 0:
      return $createHeadingNode("h2").append(text());
    case 1:
      return $createListNode("bullet").append($createListItemNode().append(text()));
    case 2:
      return $createListNode("check").append($createListItemNode(i % 4 === 0).append(text()));
    case 3:
      return $createQuoteNode().append(text());
    case 4:
      return $buildToggle([text()], [$createParagraphNode().append(text())]);
    case 5:
      return $createCalloutNode().append($createParagraphNode().append(text()));
    case 6:
      return $createMediaNode("image", {
        mediaId: "00000000-0000-4000-8000-000000000000",
        caption: words(i),
      });
    case 7:
      return i % 100 === 7
        ? $createTable(0, 0, {
            cells: [
              ["a", "b"],
              ["c", "d"],
            ],
          })
        : $createParagraphNode().append(text());
    default:
      return $createParagraphNode().append(text().toggleFormat(i % 3 === 0 ? "bold" : "italic"));
  }
}

const doc = new Y.Doc();
writeNewPageDoc(doc, () => Array.from({ length: BLOCKS }, (_, i) => $block(i)));
const state = Y.encodeStateAsUpdate(doc);
const loaded = createPgwHeadlessEditor();
attachSharedDoc(loaded, doc, "bench");
const decoded = new Y.Doc();
Y.applyUpdate(decoded, state);

describe(`a page of ${BLOCKS} blocks`, () => {
  bench("write one keystroke at its end into the shared document", () => {
    loaded.update(
      () => {
        const last = $getRoot().getLastDescendant();
        if ($isTextNode(last)) last.setTextContent(`${last.getTextContent()}x`);
      },
      { discrete: true },
    );
  });

  bench("derive plain text and Markdown", () => {
    deriveText(loaded);
  });

  bench("load from its shared-document state into a headless editor (decode and bind)", () => {
    const fresh = new Y.Doc();
    Y.applyUpdate(fresh, state);
    attachSharedDoc(createPgwHeadlessEditor(), fresh, "bench").dispose();
  });

  bench("decode its shared-document state alone", () => {
    Y.applyUpdate(new Y.Doc(), state);
  });

  bench("bind an already decoded document to a headless editor", () => {
    attachSharedDoc(createPgwHeadlessEditor(), decoded, "bench").dispose();
  });
});
