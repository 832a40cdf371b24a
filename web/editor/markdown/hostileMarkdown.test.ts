// @vitest-environment node
import { $createCodeNode } from "@lexical/code";
import { $createLinkNode, $isLinkNode } from "@lexical/link";
import {
  $createLineBreakNode,
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  type SerializedLexicalNode,
} from "lexical";
import { describe, expect, it } from "vitest";
import { convertMarkdown } from "../import/convertMarkdown";
import { keepSafeLinks } from "../import/rewriteLinks";
import type { ImportBlock } from "../import/importBlocks";
import { $pageHtml } from "../export/pageHtml";
import { $createCalloutNode } from "../nodes/CalloutNode";
import { $createLinkPreviewNode } from "../nodes/LinkPreviewNode";
import { $createMediaNode } from "../nodes/MediaNode";
import { $buildToggle } from "../nodes/ToggleNode";
import { looksLikeMarkdown } from "../paste/looksLikeMarkdown";
import { $markdownPasteBlocks } from "../paste/markdownPasteBlocks";
import { edit, outline, read, rootJSON } from "../test-support/editorHarness";
import { HEAVY_TEST_TIMEOUT_MS } from "../test-support/timeouts";
import { $exportMarkdown } from "./markdownExport";
import { MAX_LIST_LEVEL } from "./markdownImport";
import { MARKDOWN_TRANSFORMERS } from "./markdownTransformers";
import { MAX_BLOCK_NESTING } from "./nestedMarkdown";

/** Pasted Markdown as the page's blocks. */
const paste = (markdown: string) =>
  edit(() => {
    $getRoot().splice(0, 0, $markdownPasteBlocks(markdown).nodes);
  });
const exported = (editor: ReturnType<typeof paste>) =>
  read(editor, () => $exportMarkdown(MARKDOWN_TRANSFORMERS));
const text = (editor: ReturnType<typeof paste>) => read(editor, () => $getRoot().getTextContent());
const convert = (markdown: string) => convertMarkdown(markdown, { resolve: (address) => address });

type Nested = SerializedLexicalNode & { children?: Nested[] };
function depth(node: Nested, type: string): number {
  const below = Math.max(0, ...(node.children ?? []).map((child) => depth(child, type)));
  return below + (node.type === type ? 1 : 0);
}
function blockDepth(blocks: readonly ImportBlock[]): number {
  let deepest = 0;
  for (const block of blocks) {
    const inner =
      block.type === "list"
        ? block.items.map((item) => blockDepth(item.children))
        : "children" in block
          ? [blockDepth(block.children)]
          : [0];
    deepest = Math.max(deepest, 1 + Math.max(...inner));
  }
  return deepest;
}

const nestedList = (levels: number, indent: string) =>
  Array.from({ length: levels }, (_, i) => `${indent.repeat(i)}- [ ] item ${i}`).join("\n");
const nestedDetails = (levels: number) =>
  `${"<details>\n<summary>s</summary>\n".repeat(levels)}deepest\n${"</details>\n".repeat(levels)}`;

describe("hostile Markdown never throws", () => {
  it.each([
    ["a reference past the last code point", "&#87654321; &#1114112;"],
    ["a reference to nothing and to a lone surrogate", "&#0; &#xD800;"],
  ])("pastes %s as the replacement character", (_name, markdown) => {
    expect(text(paste(markdown))).toBe("\uFFFD \uFFFD");
  });

  it("flattens a check list nested deeper than the limit into its deepest level", () => {
    const editor = paste(nestedList(MAX_LIST_LEVEL + 20, "  "));
    const [list] = rootJSON(editor) as Nested[];
    expect(depth(list as Nested, "list")).toBe(MAX_LIST_LEVEL + 1);
    expect(text(editor)).toContain(`item ${MAX_LIST_LEVEL + 19}`);
  });

  it("keeps details nested deeper than the limit as text in the deepest toggle", () => {
    const editor = paste(nestedDetails(MAX_BLOCK_NESTING + 20));
    const [toggle] = rootJSON(editor) as Nested[];
    expect(depth(toggle as Nested, "pgw-toggle")).toBe(MAX_BLOCK_NESTING);
    expect(text(editor)).toContain("deepest");
  });

  it.each([
    ["a check list", nestedList(MAX_BLOCK_NESTING + 20, "  ")],
    ["details", nestedDetails(MAX_BLOCK_NESTING + 20)],
  ])("converts %s nested deeper than the limit, flattening the deepest levels", (_n, markdown) => {
    const { blocks } = convert(markdown);
    expect(blockDepth(blocks)).toBeLessThanOrEqual(MAX_BLOCK_NESTING + 1);
    expect(JSON.stringify(blocks)).toContain(
      markdown.includes("deepest") ? "deepest" : `item ${MAX_BLOCK_NESTING + 19}`,
    );
  });

  it(
    "converts a file of 200,000 lines and a 5 MB line of stars",
    () => {
      const lines = Array.from({ length: 200_000 }, (_, i) => (i % 2 ? `  line ${i}` : ""));
      expect(convert(lines.join("\n")).blocks).toHaveLength(100_000);
      expect(convert("*".repeat(5_000_000)).blocks).toEqual([{ type: "divider" }]);
      expect(text(paste("*".repeat(5_000_000)))).toHaveLength(5_000_000);
    },
    HEAVY_TEST_TIMEOUT_MS,
  );
});

describe("long lines of inline markup", () => {
  // At this length a reader that retries from every opener takes many seconds.
  const SIZE = 50_000;
  it.each([
    ["unclosed stars", "*a ", false],
    ["unclosed underscores", "_a ", false],
    ["unclosed strikethrough", "~~a ", true],
    ["unclosed highlight", "==a ", false],
    ["unclosed brackets", "[a ", false],
    ["unclosed image openers", "![a ", false],
    ["links missing their closing parenthesis", "[a](/b ", false],
    ["unclosed image tags", "<img ", false],
  ])("keep %s as the text they are", (_name, unit, detected) => {
    const line = unit.repeat(Math.floor(SIZE / unit.length)).trim();
    expect(looksLikeMarkdown(line)).toBe(detected);
    expect(text(paste(line))).toBe(line);
    expect(convert(line).blocks).toHaveLength(1);
  });

  it("formats every run of a long line of closed markup", () => {
    const unit = "**b** _i_ `c` [l](https://l.example) ~~s~~ ==h== ";
    const count = Math.floor(SIZE / unit.length);
    const editor = paste(unit.repeat(count));
    const runs = (rootJSON(editor)[0] as Nested).children ?? [];
    expect(runs.map(outline).slice(0, 12)).toEqual([
      "text:b",
      "text: ",
      "text:i",
      "text: ",
      "text:c",
      "text: ",
      "link[text:l]",
      "text: ",
      "text:s",
      "text: ",
      "text:h",
      "text: ",
    ]);
    expect(runs.filter((run) => run.type === "link")).toHaveLength(count);
  });
});

describe("runs of markup that no tag fits", () => {
  // "~~" and "==" have no one-character form: a longer run is text, and so is what a shorter
  // tag would leave of it. Struck and marked runs are listed as [text, format].
  const STRIKE = 4;
  const MARK = 128;
  it.each([
    ["This will ~~~not~~~ strike.", [["This will ~~~not~~~ strike.", 0]]],
    ["~~~~a~~~~ ==b=== ~~c~~~", [["~~~~a~~~~ ==b=== ~~c~~~", 0]]],
    [
      "~~a~~ then ~~~b~~~ then ==c==",
      [
        ["a", STRIKE],
        [" then ~~~b~~~ then ", 0],
        ["c", MARK],
      ],
    ],
  ])("reads %j", (markdown, runs) => {
    const [paragraph] = rootJSON(paste(markdown)) as unknown as {
      children: { text: string; format: number }[];
    }[];
    expect(paragraph?.children.map(({ text, format }) => [text, format])).toEqual(runs);
    expect(convert(markdown).blocks).toHaveLength(1);
  });
});

describe("Markdown export of text", () => {
  // Each text is typed into a paragraph as it stands; the export must read back as that text.
  const hostile = [
    "[x](javascript:alert(1))",
    "[x](data:text/html,<script>alert(1)</script>)",
    "<script>alert(1)</script>",
    '<img src=x onerror="alert(1)">',
    "![x](vbscript:msgbox)",
    "<https://example.com>",
    "&#35; x and &amp; and &lt;b&gt;",
    "# not a heading",
    "- not a list",
    "1. not a list",
    "2024) not a list either",
    "> not a quote",
    "| not | a table |",
    "---",
    "https://example.com/not-a-preview",
    "**not bold** _not italic_ `not code` ~~not struck~~ ==not marked==",
    "a back\\slash, a trailing one\\",
    "  leading spaces",
    "<details>",
  ];

  it.each(hostile)("reads %j back as the same text", (typed) => {
    const editor = edit(() => {
      $getRoot().append($createParagraphNode().append($createTextNode(typed)));
    });
    const markdown = exported(editor);
    expect(text(paste(markdown))).toBe(typed);
    expect(rootJSON(paste(markdown)).map((node) => node.type)).toEqual(["paragraph"]);
  });

  it("writes no live tag, handler or script link for any hostile text", () => {
    const editor = edit(() => {
      for (const typed of hostile) {
        $getRoot().append($createParagraphNode().append($createTextNode(typed)));
      }
    });
    const markdown = exported(editor);
    expect(markdown).not.toMatch(
      /(?<!\\)<(?:script|img)|(?<!\\)\]\((?:javascript|data|vbscript):/i,
    );
  });

  it("writes saved values a peer may have filled as text: a callout's emoji, a code language", () => {
    const editor = edit(() => {
      $getRoot().append(
        $createCalloutNode("<script>").append($createParagraphNode().append($createTextNode("a"))),
        $createCodeNode("js\n<img src=x onerror=alert(1)>").append($createTextNode("b")),
      );
    });
    expect(exported(editor)).toBe("> \\<script> a\n\n```jsimgsrcxonerroralert1\nb\n```");
  });

  it("writes a link to an address the editor does not allow as its text alone", () => {
    const editor = edit(() => {
      const link = $createLinkNode("javascript:alert(1)").append($createTextNode("x"));
      const safe = $createLinkNode("https://a.example/(1) b").append($createTextNode("y"));
      $getRoot().append($createParagraphNode().append(link, $createTextNode(" "), safe));
    });
    expect(exported(editor)).toBe("x [y](https://a.example/%281%29%20b)");
  });

  it("keeps a line break inside a paragraph as a break", () => {
    const editor = edit(() => {
      $getRoot().append(
        $createParagraphNode().append(
          $createTextNode("one"),
          $createLineBreakNode(),
          $createTextNode("# two"),
        ),
      );
    });
    expect(exported(editor)).toBe("one\\\n\\# two");
    expect(rootJSON(paste(exported(editor))).map(outline)).toEqual([
      "paragraph[text:one,linebreak,text:# two]",
    ]);
  });
});

/**
 * The lines a renderer that allows HTML passes through as HTML: from a line that opens an HTML
 * block (quote marks taken off), outside fenced code, to the next blank line.
 */
function htmlBlockLines(markdown: string): string[] {
  const lines: string[] = [];
  let open = false;
  let fence: string | null = null;
  for (const raw of markdown.split("\n")) {
    const line = raw.replace(/^(?: {0,3}> ?)*/, "");
    const fenceMark = /^ {0,3}(`{3,}|~{3,})/.exec(line)?.[1];
    if (fence !== null) {
      if (fenceMark?.startsWith(fence)) fence = null;
    } else if (!open && fenceMark) fence = fenceMark;
    else if (line.trim() === "") open = false;
    else if (open || /^ {0,3}<\/?[A-Za-z]/.test(line)) {
      open = true;
      lines.push(line);
    }
  }
  return lines;
}

describe("Markdown export of text that a renderer could run as HTML", () => {
  const MEDIA_ID = "11111111-2222-4333-8444-555555555555";
  const $hostilePage = () => {
    const code = $createTextNode("<script>alert(2)</script> & &lt;").toggleFormat("code");
    $getRoot().append(
      $buildToggle(
        [$createTextNode("<img src=x onerror=alert(1)> "), code],
        [
          $buildToggle([$createTextNode("inner")], [$createParagraphNode()], false),
          $createParagraphNode().append($createTextNode("<img src=x onerror=alert(3)>")),
          $createParagraphNode(),
          $createCodeNode().append($createTextNode("<script>alert(4)</script>")),
        ],
        true,
      ),
      $createLinkPreviewNode('https://a.example/"><script>alert(5)</script>'),
      $createMediaNode("image", { mediaId: MEDIA_ID, caption: '<img src=x onerror="alert(6)">' }),
    );
  };

  it("keeps every tag out of HTML blocks and the address line, and reads back the same", () => {
    const editor = edit($hostilePage);
    const markdown = exported(editor);
    const own = /<details(?: open)?>|<\/details>|<\/?summary>/g;
    expect(htmlBlockLines(markdown).filter((line) => line.replace(own, "").includes("<"))).toEqual(
      [],
    );
    expect(markdown.split("\n").filter((line) => /^https?:/.test(line))).toEqual([
      "https://a.example/%22%3E%3Cscript%3Ealert(5)%3C/script%3E",
    ]);
    expect(markdown).toContain('![&lt;img src=x onerror="alert(6)">](media:image/');
    // The address reads back in its encoded form, the same address to any browser.
    const expected = rootJSON(editor).map((node) =>
      node.type === "pgw-link-preview"
        ? { ...node, url: "https://a.example/%22%3E%3Cscript%3Ealert(5)%3C/script%3E" }
        : node,
    );
    expect(rootJSON(paste(markdown))).toEqual(expected);
  });

  it("writes the same page as HTML with every text and address escaped", () => {
    const html = read(edit($hostilePage), () => $pageHtml({}));
    expect(html).not.toMatch(/<(?:script|img)\b|"><script/i);
  });
});

describe("Markdown round trips", () => {
  it.each([
    ["a numeric reference to a heading mark", "&#35; x"],
    ["code with a leading space", "` a`"],
    ["code with spaces on both sides", "`  a  `"],
    ["code holding backticks", "``a ` b``"],
    ["bold with an outer space", "**&#32;a**"],
    ["a link that may not be one", "[x](javascript:alert(1))"],
    ["a data address", "[x](data:text/html,<script>alert(1)</script>)"],
    ["a safe link with a title", '[x](https://a.example "T")'],
    ["nested emphasis", "***a** b* and *a **b***"],
    ["a wrapped paragraph", "one\ntwo\n\nthree"],
    ["hard breaks", "one  \ntwo\\\nthree"],
    ["lists nested by two spaces", "- a\n  - b\n    - c\n- d"],
    ["a quote of two lines", "> a\n> b"],
    ["a quote that begins with an emoji", "> &#128161; not a callout"],
    ["a quote whose second line begins with an emoji", "> a\\\n> &#128161; b"],
    ["a link without text", "a[](https://a.example)*b*"],
    ["an empty heading and an empty list item", "# \n\n1. "],
    [
      "an image inside inline code or escaped",
      "`![x](https://i.example)` \\![y](https://i.example)",
    ],
    ["a code block with a blank first line and indented lines", "```\n\n  a\n\n```"],
    ["bold closing before a symbol", "**(a)**\u{1F4A1}"],
    ["escaped markup", "\\*a\\* \\[b\\](c) \\# d"],
  ])("import(export(import(x))) is import(x) for %s", (_name, markdown) => {
    const once = paste(markdown);
    expect(rootJSON(paste(exported(once)))).toEqual(rootJSON(once));
  });

  it("makes links of phone addresses, as an import keeps them, and writes them back", () => {
    const { blocks } = convertMarkdown("[Call us](tel:+123)", {
      resolve: keepSafeLinks((address) => address),
    });
    expect(blocks).toEqual([{ type: "paragraph", text: { md: "[Call us](tel:+123)" } }]);
    const editor = paste("[Call us](tel:+123) or [mail](mailto:a@b.example)");
    expect(rootJSON(editor).map(outline)).toEqual([
      "paragraph[link[text:Call us],text: or ,link[text:mail]]",
    ]);
    const url = read(editor, () => {
      const link = $getRoot().getAllTextNodes()[0]?.getParent();
      return $isLinkNode(link) ? link.getURL() : null;
    });
    expect(url).toBe("tel:+123");
    expect(exported(editor)).toBe("[Call us](tel:+123) or [mail](mailto:a@b.example)");
  });

  it.each([
    ["[x](data:text/html;base64,PHNjcmlwdD4=)", "paragraph[text:x]"],
    ["[x](vbscript:msgbox)", "paragraph[text:x]"],
    [
      "[x](data:text/html,<script>alert(1)</script>)",
      "paragraph[text:[x](data:text/html,<script>alert(1)</script>)]",
    ],
  ])("makes no link of %s", (markdown, expected) => {
    expect(rootJSON(paste(markdown)).map(outline)).toEqual([expected]);
  });
});
