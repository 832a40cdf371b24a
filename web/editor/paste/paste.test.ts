// @vitest-environment node
import {
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  $getSelection,
  $isRangeSelection,
  KEY_DOWN_COMMAND,
  PASTE_COMMAND,
  UNDO_COMMAND,
  type LexicalEditor,
} from "lexical";
import { $createCodeNode } from "@lexical/code";
import { afterEach, describe, expect, it, vi } from "vitest";
import * as Y from "yjs";
import { attachSharedDoc, undoManagerOf } from "../page-doc/attachSharedDoc";
import { $createTable } from "../table-rules/tableModel";
import { edit, outline, read, rootJSON } from "../test-support/editorHarness";
import { unvalidatedValue } from "../../platform/values/unvalidated";
import { htmlWrapsPlainText } from "./htmlWrapsPlainText";
import { importPastedImage } from "./importPastedImage";
import { imagesToLinks } from "./imagesToLinks";
import { looksLikeMarkdown } from "./looksLikeMarkdown";
import { $insertBlocksAtSelection } from "./insertBlocks";
import { $markdownPasteBlocks } from "./markdownPasteBlocks";
import { EDITOR_CLIPBOARD_TYPE, markdownPasteKind } from "./markdownPasteKind";
import { registerMarkdownPaste } from "./registerMarkdownPaste";
import type { ImageImportResult } from "./replacePastedImage";
import { STATE_WAIT } from "../../test-support/stateWaits";

const MEDIA = "11111111-2222-4333-8444-555555555555";

describe("looksLikeMarkdown", () => {
  it.each([
    ["one URL", "https://example.com/a?b=c", false],
    ["blank", "  \n ", false],
    ["two bullet lines", "- milk\n- eggs", true],
    ["one bullet line alone", "- milk", false],
    ["a heading followed by a blank line", "# Title\n\nText", true],
    ["a heading followed by prose scores only 1", "# Title\nText", false],
    ["a task line", "- [ ] call", true],
    ["a quote", "> said", true],
    ["bold", "this is **it**", true],
    ["a link", "see [docs](https://d.example)", true],
    ["two fences", "```\nx\n```", true],
    ["a pipe table", "| a | b |\n| --- | --- |\n| 1 | 2 |", true],
    ["a details block", "<details>\n<summary>x</summary>\n</details>", true],
    ["prose", "Hello there, how are you?", false],
    [
      "code with braces and one '# ' line",
      "# setup\nconst a = 1;\nfunction f() {\n  return a;\n}\nf();",
      false,
    ],
    ["one inline code span", "run `npm i`", false],
    ["two inline code spans", "run `npm i` then `npm t`", true],
  ])("%s → %s", (_name, text, expected) => {
    expect(looksLikeMarkdown(text)).toBe(expected);
  });
});

describe("paste kind", () => {
  it.each([
    ["plain Markdown", [], "- a\n- b", "", "markdown"],
    [
      "HTML wrapping the same text",
      ["text/html"],
      "- a\n- b",
      "<meta charset=utf-8><pre>- a\n- b</pre>",
      "markdown",
    ],
    [
      "HTML with links",
      ["text/html"],
      "- a\n- b",
      '<ul><li><a href="x">a</a></li></ul>',
      "default",
    ],
    ["a copy from this editor", [EDITOR_CLIPBOARD_TYPE], "- a\n- b", "", "default"],
    ["prose", [], "just words", "", "default"],
  ])("%s → %s", (_name, types, text, html, kind) => {
    expect(markdownPasteKind({ types, text, html })).toBe(kind);
  });

  it("decodes character references and ignores head, style and comments", () => {
    const html =
      "<html><head><style>p{}</style></head><!-- c --><p>a&amp;b&#x20;&#99;&nbsp;</p></html>";
    expect(htmlWrapsPlainText(html, "a&b c")).toBe(true);
    expect(htmlWrapsPlainText("<b>a</b>", "a")).toBe(false);
  });
});

describe("image references", () => {
  it.each([
    ["a double-quoted title", '![Logo](https://i.example/a.png "Logo")'],
    ["a single-quoted title", "![Logo](https://i.example/a.png 'Logo')"],
    ["a title in parentheses", "![Logo](https://i.example/a.png (Logo))"],
    ["an address in angle brackets", '![Logo](<https://i.example/a.png> "Logo")'],
  ])("with %s stand as one fetched link, title left behind", (_name, markdown) => {
    const editor = edit(() => {
      const { nodes, images } = $markdownPasteBlocks(markdown, { remoteImages: true });
      $getRoot().append(...nodes);
      expect(images.map(({ url, caption }) => [url, caption])).toEqual([
        ["https://i.example/a.png", "Logo"],
      ]);
    });
    expect(rootJSON(editor).map(outline)).toEqual(["paragraph[link[text:Logo]]"]);
    expect(imagesToLinks(markdown)).toBe("[Logo](https://i.example/a.png)");
  });

  it("become links outside fences and stay inside them", () => {
    const text =
      "![cat](https://c.example/cat.png)\n```\n![x](https://x.example/x.png)\n```\n![](media:image/x)";
    expect(imagesToLinks(text)).toBe(
      "[cat](https://c.example/cat.png)\n```\n![x](https://x.example/x.png)\n```\n![](media:image/x)",
    );
  });

  it("split out of their paragraph as links of their own, with captions", () => {
    const editor = edit(() => {
      const { nodes, images } = $markdownPasteBlocks(
        "Look ![A cat](//c.example/cat.png) here\n\n![dog.png](https://d.example/dog.png)",
        { remoteImages: true },
      );
      $getRoot().append(...nodes);
      expect(images.map(({ url, caption }) => [url, caption])).toEqual([
        ["https://c.example/cat.png", "A cat"],
        ["https://d.example/dog.png", ""],
      ]);
    });
    expect(rootJSON(editor).map(outline)).toEqual([
      "paragraph[text:Look here]",
      "paragraph[link[text:A cat]]",
      "paragraph[link[text:dog.png]]",
    ]);
  });
});

function clipboardEvent(text: string, html = "") {
  return {
    clipboardData: {
      types: html ? ["text/plain", "text/html"] : ["text/plain"],
      getData: (t: string) => (t === "text/html" ? html : text),
    },
    preventDefault: () => {},
  } as unknown as ClipboardEvent;
}

function boundEditor(): { editor: LexicalEditor; dispose: () => void } {
  const editor = edit(() => {});
  const doc = new Y.Doc();
  const handle = attachSharedDoc(editor, doc, "paste");
  edit(
    () =>
      $getRoot()
        .append($createParagraphNode().append($createTextNode("Start")))
        .selectEnd(),
    editor,
  );
  handle.undoManager.stopCapturing();
  return { editor, dispose: handle.dispose };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 10));

describe("registerMarkdownPaste", () => {
  const cleanups: (() => void)[] = [];
  afterEach(() => cleanups.splice(0).forEach((cleanup) => cleanup()));

  it("pastes Markdown as blocks and a fetched image joins the paste's undo step", async () => {
    const { editor, dispose } = boundEditor();
    const importImage = vi.fn(async (): Promise<ImageImportResult> => ({
      ok: true,
      id: MEDIA,
      mime: "image/png",
      size: 10,
    }));
    cleanups.push(dispose, registerMarkdownPaste(editor, { importImage }));
    editor.dispatchCommand(
      PASTE_COMMAND,
      clipboardEvent("- a\n- b\n\n![Cat](https://c.example/c.png)"),
    );
    await flush();
    expect(importImage).toHaveBeenCalledWith("https://c.example/c.png");
    expect(rootJSON(editor).map(outline)).toEqual([
      "paragraph[text:Start]",
      "list[listitem[text:a],listitem[text:b]]",
      "pgw-image",
      "paragraph[]",
    ]);
    expect(
      read(editor, () =>
        ($getRoot().getChildAtIndex(2) as unknown as { getCaption: () => string }).getCaption(),
      ),
    ).toBe("Cat");
    editor.dispatchCommand(UNDO_COMMAND, undefined);
    expect(rootJSON(editor).map(outline)).toEqual(["paragraph[text:Start]"]);
  });

  it("lands a long paste a chunk a frame with its progress, images and one undo step", async () => {
    const { editor, dispose } = boundEditor();
    const importImage = vi.fn(async (): Promise<ImageImportResult> => ({ ok: true, id: MEDIA }));
    const progress: (number | null)[] = [];
    const nextFrame = vi.fn(async () => {});
    // Each part of the landing takes ten seconds to write, as on a machine busy with other work.
    const undo = undoManagerOf(editor)!;
    undo.doc.on("beforeTransaction", () => {
      const landing = progress.length > 0 && progress.at(-1) !== null;
      if (landing && undo.lastChange > 0) undo.lastChange -= 10_000;
    });
    cleanups.push(
      dispose,
      registerMarkdownPaste(editor, {
        importImage,
        nextFrame,
        landingFrameMs: 0,
        onProgress: (fraction) => progress.push(fraction),
      }),
    );
    const paragraphs = Array.from({ length: 1200 }, (_, i) => `Paragraph ${i} of a long paste.`);
    paragraphs.splice(900, 0, "![Cat](https://c.example/c.png)", "- a\n- b");
    expect(editor.dispatchCommand(PASTE_COMMAND, clipboardEvent(paragraphs.join("\n\n")))).toBe(
      true,
    );
    await vi.waitFor(() => expect(progress.at(-1)).toBeNull(), STATE_WAIT);
    await flush();
    const blocks = rootJSON(editor).map(outline);
    expect(blocks).toHaveLength(1202);
    expect(blocks.slice(0, 2)).toEqual([
      "paragraph[text:StartParagraph 0 of a long paste.]",
      "paragraph[text:Paragraph 1 of a long paste.]",
    ]);
    expect(blocks.slice(898, 902)).toEqual([
      "paragraph[text:Paragraph 898 of a long paste.]",
      "paragraph[text:Paragraph 899 of a long paste.]",
      "pgw-image",
      "list[listitem[text:a],listitem[text:b]]",
    ]);
    expect(blocks.at(-1)).toBe("paragraph[text:Paragraph 1199 of a long paste.]");
    expect(importImage).toHaveBeenCalledWith("https://c.example/c.png");
    expect(nextFrame.mock.calls.length).toBeGreaterThan(3);
    expect(progress[0]).toBe(0);
    const fractions = progress.slice(0, -1) as number[];
    expect(fractions).toEqual([...fractions].sort((x, y) => x - y));
    editor.dispatchCommand(UNDO_COMMAND, undefined);
    expect(rootJSON(editor).map(outline)).toEqual(["paragraph[text:Start]"]);
  });

  // Every block kind, fences and toggles holding blank lines, lists going on after one.
  const MIXED = [
    "## Part",
    "A paragraph wrapped\nover two lines with **bold**.",
    "- item\n  - nested\n\n  - nested after a blank line",
    "```js\nconst a = 1;\n\nconst b = 2;\n```",
    "<details>\n<summary>More</summary>\n\nInside.\n\n</details>",
    "| a | b |\n| --- | --- |\n| 1 | 2 |",
    "> 💡 A callout",
    "- [x] done\n- [ ] open",
  ].join("\n\n");

  it.each([
    ["at the end of a paragraph, ending in text", "Start", 5, "The end."],
    ["at the end of a paragraph, ending in a rule", "Start", 5, "---"],
    ["at the end of an empty page", "", 0, "The end."],
    ["inside a paragraph", "Start", 2, "The end."],
    ["inside a paragraph, ending in a rule", "Start", 2, "---"],
  ])("lands a long paste %s as a paste of one piece would", async (_name, start, caret, end) => {
    const text = `${Array.from({ length: 150 }, () => MIXED).join("\n\n")}\n\n${end}\n\n`;
    const page = () =>
      edit(() => {
        const text = $createTextNode(start);
        $getRoot().append($createParagraphNode().append(...(start ? [text] : [])));
        if (start) text.select(caret, caret);
        else $getRoot().selectEnd();
      });
    const whole = page();
    edit(() => {
      const selection = $getSelection();
      if (!$isRangeSelection(selection)) throw new Error("no caret");
      $insertBlocksAtSelection(selection, $markdownPasteBlocks(text).nodes);
    }, whole);
    const landed = page();
    const progress: (number | null)[] = [];
    cleanups.push(
      registerMarkdownPaste(landed, {
        nextFrame: async () => {},
        landingFrameMs: 0,
        onProgress: (fraction) => progress.push(fraction),
      }),
    );
    landed.dispatchCommand(PASTE_COMMAND, clipboardEvent(text));
    await vi.waitFor(() => expect(progress.at(-1)).toBeNull(), STATE_WAIT);
    expect(progress.length).toBeGreaterThan(4);
    expect(rootJSON(landed)).toEqual(rootJSON(whole));
    const caretOf = (editor: LexicalEditor) =>
      read(editor, () => {
        const selection = $getSelection();
        if (!$isRangeSelection(selection)) return null;
        const node = selection.anchor.getNode();
        return [node.getTextContent(), node.getIndexWithinParent(), selection.anchor.offset];
      });
    expect(caretOf(landed)).toEqual(caretOf(whole));
  });

  it.each([
    [1, "1 image link could not be fetched and stayed a link."],
    [3, "3 image links could not be fetched and stayed a link."],
  ])("reports %i failed image fetch(es) and keeps the links", async (count, message) => {
    const { editor, dispose } = boundEditor();
    const onMessage = vi.fn();
    const importImage = async (): Promise<ImageImportResult> => ({ ok: false });
    cleanups.push(dispose, registerMarkdownPaste(editor, { importImage, onMessage }));
    const text = Array.from({ length: count }, (_, i) => `![](https://c.example/${i}.png)`).join(
      "\n\n",
    );
    editor.dispatchCommand(PASTE_COMMAND, clipboardEvent(text));
    await flush();
    expect(onMessage).toHaveBeenCalledWith(message);
    expect(rootJSON(editor).filter((node) => outline(node).includes("link"))).toHaveLength(count);
  });

  it("pastes a lone table into an empty page as a table", async () => {
    const editor = edit(() => $getRoot().append($createParagraphNode()).selectEnd());
    cleanups.push(registerMarkdownPaste(editor));
    editor.dispatchCommand(PASTE_COMMAND, clipboardEvent("| a | b |\n| --- | --- |\n| 1 | 2 |"));
    await flush();
    expect(rootJSON(editor).map(outline)[0]).toBe(
      "table[tablerow[tablecell[paragraph[text:a]],tablecell[paragraph[text:b]]]," +
        "tablerow[tablecell[paragraph[text:1]],tablecell[paragraph[text:2]]]]",
    );
  });

  it.each([
    ["inside a code block", () => $createCodeNode().append($createTextNode("x")), "- a\n- b"],
    ["many blocks into a table cell", () => $createTable(1, 1), "- a\n- b"],
    ["HTML with formatting", () => $createParagraphNode(), "- a\n- b", "<b>a</b>"],
  ])("leaves %s to the usual paste", (_name, block, text, html = "") => {
    const editor = edit(() => {
      const node = block();
      $getRoot().append(node);
      node.selectEnd();
    });
    cleanups.push(registerMarkdownPaste(editor));
    expect(editor.dispatchCommand(PASTE_COMMAND, clipboardEvent(text, html))).toBe(false);
  });

  it("pastes plain text after the shortcut, and reads the clipboard when no paste event comes", async () => {
    let time = 0;
    const timers: (() => void)[] = [];
    const editor = edit(() => $getRoot().append($createParagraphNode()).selectEnd());
    cleanups.push(
      registerMarkdownPaste(editor, {
        now: () => time,
        setTimer: (run) => timers.push(run),
        clearTimer: () => timers.splice(0),
        readClipboardText: async () => "c\td",
      }),
    );
    const key = { key: "V", ctrlKey: true, shiftKey: true, metaKey: false } as KeyboardEvent;
    editor.dispatchCommand(KEY_DOWN_COMMAND, key);
    expect(editor.dispatchCommand(PASTE_COMMAND, clipboardEvent("- a\n- b\n"))).toBe(true);
    await flush();
    expect(rootJSON(editor).map(outline)).toEqual(["paragraph[text:- a]", "paragraph[text:- b]"]);

    editor.dispatchCommand(KEY_DOWN_COMMAND, key);
    time = 120;
    timers.shift()?.();
    await flush();
    expect(rootJSON(editor).map(outline)).toEqual([
      "paragraph[text:- a]",
      "paragraph[text:- bc,tab:\t,text:d]",
    ]);
  });
});

describe("importPastedImage", () => {
  it("asks the server with a new media id and reads its answer", async () => {
    const request = vi.fn(async () =>
      unvalidatedValue({ ok: true, id: MEDIA, filename: "c.png", mime: "image/png", size: "9" }),
    );
    expect(
      await importPastedImage(request, "page", "https://c.example/c.png", () => MEDIA),
    ).toEqual({
      ok: true,
      id: MEDIA,
      filename: "c.png",
      mime: "image/png",
      size: undefined,
    });
    expect(request).toHaveBeenCalledWith({
      pageId: "page",
      url: "https://c.example/c.png",
      id: MEDIA,
    });
  });

  it("reports a refused import as not fetched", async () => {
    const refused = async () => Promise.reject(Object.assign(new Error("no"), { status: 400 }));
    expect(await importPastedImage(refused, "page", "https://c.example/c.png")).toEqual({
      ok: false,
    });
  });
});
