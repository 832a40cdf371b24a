// @vitest-environment node
import { $createLinkNode } from "@lexical/link";
import { $createListItemNode, $createListNode } from "@lexical/list";
import { $createHeadingNode } from "@lexical/rich-text";
import {
  $createLineBreakNode,
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  type LexicalNode,
  type ParagraphNode,
} from "lexical";
import { describe, expect, it } from "vitest";
import * as Y from "yjs";
import { $createCalloutNode } from "../nodes/CalloutNode";
import { $createGalleryNode } from "../nodes/GalleryNode";
import { $createLinkPreviewNode } from "../nodes/LinkPreviewNode";
import { $createMediaNode } from "../nodes/MediaNode";
import { $buildToggle } from "../nodes/ToggleNode";
import { attachSharedDoc } from "../page-doc/attachSharedDoc";
import { createPgwHeadlessEditor } from "../page-doc/headlessEditor";
import { writeNewPageDoc } from "../page-doc/newPageDoc";
import { $createTable } from "../table-rules/tableModel";
import { edit, read } from "../test-support/editorHarness";
import { countWords } from "./countWords";
import type { ExportOptions } from "./exportOptions";
import { exportPageDoc, pageStateHtml } from "./exportPageDoc";
import { escapeHtml } from "./escapeHtml";
import { htmlDocument } from "./htmlDocument";
import { mediaHtml } from "./mediaHtml";
import { $pageHtml } from "./pageHtml";

const PAGE = "0f5e7a3c-1b2d-4e6f-8a9b-0c1d2e3f4a5b";
const MEDIA = "11111111-2222-4333-8444-555555555555";
const POSTER = "99999999-2222-4333-8444-555555555555";

const mediaUrl: ExportOptions["mediaUrl"] = (kind, id) =>
  id === POSTER ? "javascript:alert(1)" : `../media/${kind}/${id}`;

function htmlOf(build: () => LexicalNode[], options: ExportOptions = {}): string {
  const editor = edit(() => $getRoot().append(...build()));
  return read(editor, () => $pageHtml(options));
}

const p = (...children: LexicalNode[]) => $createParagraphNode().append(...children);
const t = (text: string) => $createTextNode(text);

describe("$pageHtml", () => {
  it.each<[string, () => LexicalNode[], string, ExportOptions?]>([
    ["an empty paragraph holds a line break", () => [p()], "<p><br></p>"],
    ["an empty heading holds a line break", () => [$createHeadingNode("h2")], "<h2><br></h2>"],
    [
      "formats nest code innermost and only colour variables survive as style",
      () => [
        p(
          t("<b>").toggleFormat("bold").toggleFormat("code"),
          t("x").setStyle("color: var(--pgw-c-red); background: url(evil)"),
        ),
      ],
      '<p><strong><code>&lt;b&gt;</code></strong><span style="color: var(--pgw-c-red)">x</span></p>',
    ],
    ["a line break is <br>", () => [p(t("a"), $createLineBreakNode(), t("b"))], "<p>a<br>b</p>"],
    [
      "a link with another scheme keeps only its text",
      () => [p($createLinkNode("javascript:alert(1)").append(t("x")))],
      "<p>x</p>",
    ],
    [
      "a safe link keeps its escaped address",
      () => [p($createLinkNode('https://a.example/?q="1"').append(t("x")))],
      '<p><a href="https://a.example/?q=&quot;1&quot;">x</a></p>',
    ],
    [
      "a page link the reader may not open becomes a private-link span",
      () => [p($createLinkNode(`/p/${PAGE.toUpperCase()}#b`).append(t("Plans")))],
      '<p><span class="private-link">Private page (0f5e7a3c-1b2d-4e6f-8a9b-0c1d2e3f4a5b)</span></p>',
      { pageLink: (id) => ({ text: `Private page (${id})` }) },
    ],
    [
      "a page link with an address points there",
      () => [p($createLinkNode(`/p/${PAGE}`).append(t("Plans")))],
      '<p><a class="page-link" href="Plans.html">Plans</a></p>',
      { pageLink: () => ({ href: "Plans.html" }) },
    ],
    [
      "to-do items carry a disabled checkbox, bulleted items none",
      () => [
        $createListNode("check").append(
          $createListItemNode(true).append(t("done")),
          $createListItemNode(false).append(t("open")),
        ),
        $createListNode("bullet").append($createListItemNode().append(t("b"))),
      ],
      '<ul class="checklist"><li class="checked"><input type="checkbox" disabled checked> done</li><li><input type="checkbox" disabled> open</li></ul>\n<ul><li>b</li></ul>',
    ],
    [
      "numbered items carry their number and a nested list sits in a nested item",
      () => [
        $createListNode("number", 3).append(
          $createListItemNode().append(t("a")),
          $createListItemNode().append(
            $createListNode("number").append($createListItemNode().append(t("b"))),
          ),
        ),
      ],
      '<ol><li value="3">a</li><li class="nested"><ol><li value="1">b</li></ol></li></ol>',
    ],
    [
      "a toggle is a details element with summary and content",
      () => [$buildToggle([t("Title")], [p(t("Body"))], true)],
      '<details open><summary>Title</summary><div class="toggle-content"><p>Body</p></div></details>',
    ],
    [
      "a callout escapes its emoji",
      () => [$createCalloutNode("💡").append(p(t("Note")))],
      '<div class="callout"><span class="callout-emoji">💡</span><div><p>Note</p></div></div>',
    ],
    [
      "column widths are held between 20 and 2000 pixels, header cells scoped",
      () => [
        $createTable(2, 2, {
          colWidths: [5, 5000],
          headers: { row: true, column: true },
          cells: [
            ["a", "b"],
            ["c", "d"],
          ],
        }),
      ],
      '<div class="table-wrap"><table><colgroup><col style="width:20px"><col style="width:2000px"></colgroup><tbody><tr><th scope="col"><p>a</p></th><th scope="col"><p>b</p></th></tr><tr><th scope="row"><p>c</p></th><td><p>d</p></td></tr></tbody></table></div>',
    ],
    [
      "with autoDir an undirected block gets dir auto and a right-to-left one keeps rtl",
      () => [p(t("a")), p(t("ب")).setDirection("rtl")],
      '<p dir="auto">a</p>\n<p dir="rtl">ب</p>',
      { autoDir: true },
    ],
    [
      "a link preview is a link paragraph, or its escaped address when unsafe",
      () => [$createLinkPreviewNode("https://v.example/a"), $createLinkPreviewNode("data:<x>")],
      '<p><a href="https://v.example/a">https://v.example/a</a></p>\ndata:&lt;x&gt;',
    ],
    [
      "a gallery lists its images as figures",
      () => [$createGalleryNode([{ mediaId: MEDIA, caption: "c" }, { mediaId: MEDIA }])],
      `<div class="media-gallery"><figure class="media media-image"><img src="../media/image/${MEDIA}" alt="c" loading="lazy"><figcaption dir="auto">c</figcaption></figure><figure class="media media-image"><img src="../media/image/${MEDIA}" alt="" loading="lazy"></figure></div>`,
      { mediaUrl },
    ],
    [
      "a video whose poster address fails the test has no poster",
      () => [$createMediaNode("video", { mediaId: MEDIA, poster: POSTER, width: 50.4 })],
      `<figure class="media media-video"><video src="../media/video/${MEDIA}" controls preload="metadata" playsinline style="width:50%"></video></figure>`,
      { mediaUrl },
    ],
  ])("%s", (_name, build, expected, options) => {
    expect(htmlOf(build, options)).toBe(expected);
  });
});

describe("mediaHtml", () => {
  it.each<[string, string, Parameters<typeof mediaHtml>[1], ExportOptions, string]>([
    [
      "a file whose address holds a query gets &download=1",
      "file",
      { mediaId: MEDIA, name: "a.pdf", size: 1536 },
      { mediaUrl: (_k, id) => `https://m.example/${id}?sig=1` },
      `<p class="media media-file"><a href="https://m.example/${MEDIA}?sig=1&amp;download=1" download>a.pdf</a> <span class="media-size">1.5 KB</span></p>`,
    ],
    [
      "a file without a query gets ?download=1 and falls back to the word File",
      "file",
      { mediaId: MEDIA },
      { mediaUrl: (_k, id) => `/media/${id}` },
      `<p class="media media-file"><a href="/media/${MEDIA}?download=1" download>File</a></p>`,
    ],
    [
      "audio with a caption",
      "audio",
      { mediaId: MEDIA, caption: "Talk" },
      { mediaUrl },
      `<figure class="media media-audio"><audio src="../media/audio/${MEDIA}" controls preload="metadata"></audio><figcaption dir="auto">Talk</figcaption></figure>`,
    ],
    [
      "without mediaUrl the media is missing with its label",
      "image",
      { mediaId: MEDIA, caption: "<cat>" },
      {},
      '<p class="media-missing">[Image: &lt;cat&gt;]</p>',
    ],
    [
      "a protocol-relative address counts as missing",
      "image",
      { mediaId: MEDIA, name: "n.png" },
      { mediaUrl: () => "//evil.example/x" },
      '<p class="media-missing">[Image: n.png]</p>',
    ],
    [
      "a relative path with a scheme-like colon counts as missing",
      "image",
      { mediaId: MEDIA },
      { mediaUrl: () => "../media/javascript:x" },
      '<p class="media-missing">[Image]</p>',
    ],
  ])("%s", (_name, kind, fields, options, expected) => {
    expect(mediaHtml(kind, fields, options)).toBe(expected);
  });
});

describe("countWords and escapeHtml", () => {
  it.each([
    ["don't stop", 2],
    ["don’t well-known e.g", 3],
    ["… — !!", 0],
    ["naïve café 42", 3],
    ["a--b", 2],
  ])("%j has %i words", (text, words) => {
    expect(countWords(text)).toBe(words);
  });

  it("escapes all five characters", () => {
    expect(escapeHtml(`<a href="x">&'`)).toBe("&lt;a href=&quot;x&quot;&gt;&amp;&#39;");
  });
});

describe("htmlDocument", () => {
  it("escapes title, icon and meta and falls back to Untitled", () => {
    const html = htmlDocument("<p>x</p>", {
      title: "  ",
      icon: "<i>",
      textDir: "rtl",
      meta: { author: '"me"' },
      smallText: true,
    });
    expect(
      html.startsWith('<!doctype html>\n<html dir="rtl">\n<head>\n<meta charset="utf-8">'),
    ).toBe(true);
    expect(html).toContain(
      '<title>Untitled</title>\n<meta name="author" content="&quot;me&quot;">\n<style>',
    );
    expect(html).toContain(
      '<h1 class="page-title">&lt;i&gt; Untitled</h1>\n<p>x</p>\n</body>\n</html>\n',
    );
    expect(html).toContain("--pgw-c-red: #b91c1c; --pgw-bg-red: #fbe4e4");
    expect(html).toContain("font-size: 14px");
  });

  it("leaves dir off for auto and a </style> in a title cannot end the head", () => {
    const html = htmlDocument("", { title: "</title><script>", textDir: "auto" });
    expect(html).toContain("<html>\n");
    expect(html).not.toContain("<script>");
  });
});

describe("exportPageDoc", () => {
  it("exports Markdown in normal mode, plain text, HTML and words from a page document", async () => {
    const doc = new Y.Doc();
    writeNewPageDoc(doc, () => [
      $createHeadingNode("h1").append(t("Plan")),
      p(t("It's well-known."), $createLinkNode("https://a.example").append(t("link"))),
    ]);
    const result = await exportPageDoc(doc);
    expect(result).toEqual({
      markdown: "# Plan\n\nIt's well-known.[link](https://a.example)",
      plainText: "Plan\n\nIt's well-known.link",
      html: '<h1>Plan</h1>\n<p>It&#39;s well-known.<a href="https://a.example">link</a></p>',
      words: 3,
    });
    expect(await pageStateHtml(Y.encodeStateAsUpdate(doc))).toBe(result.html);
    expect(await pageStateHtml(new Uint8Array())).toBe("");
  });

  it("reads a page open in an editor without writing to it or unsettling that editor", async () => {
    const doc = new Y.Doc();
    writeNewPageDoc(doc, () => [p(t("Kept "), t("bold").toggleFormat("bold"))]);
    const open = createPgwHeadlessEditor();
    const handle = attachSharedDoc(open, doc, "open");
    const before = Y.encodeStateVector(doc);

    expect((await exportPageDoc(doc)).markdown).toBe("Kept **bold**");
    expect(Y.encodeStateVector(doc)).toEqual(before);

    // Both directions still run through the open editor's own view of the document.
    open.update(() => void $getRoot().getFirstChildOrThrow<ParagraphNode>().append(t(" typed")), {
      discrete: true,
    });
    const peer = new Y.Doc();
    Y.applyUpdate(peer, Y.encodeStateAsUpdate(doc));
    const peerRoot = peer.get("root", Y.XmlText);
    const [{ insert: paragraph }] = peerRoot.toDelta() as [{ insert: Y.XmlText }];
    paragraph.insert(1, "Peer ");
    Y.applyUpdate(doc, Y.encodeStateAsUpdate(peer, Y.encodeStateVector(doc)));
    expect(read(open, () => $getRoot().getTextContent())).toBe("Peer Kept bold typed");
    expect((await exportPageDoc(doc)).plainText).toBe("Peer Kept bold typed");
    handle.dispose();
  });

  it("leaves a page that an editor would tidy as it was", async () => {
    const doc = new Y.Doc();
    writeNewPageDoc(doc, () => [p(t("one").toggleFormat("bold"), t("two"))]);
    // Two bold runs side by side, as a peer's change can leave them: an editor merges them.
    const [{ insert: paragraph }] = doc.get("root", Y.XmlText).toDelta() as [{ insert: Y.XmlText }];
    const runs = (paragraph.toDelta() as { insert: unknown }[]).map(({ insert }) => insert);
    (runs[2] as Y.Map<unknown>).set("__format", 1);
    const before = Y.encodeStateAsUpdate(doc);

    expect((await exportPageDoc(doc)).markdown).toBe("**onetwo**");
    expect(Y.encodeStateAsUpdate(doc)).toEqual(before);
  });
});
