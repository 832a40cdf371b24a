// @vitest-environment node
import { describe, expect, it } from "vitest";
import { fileNameOf, imageCaption } from "./captions";
import { convertMarkdown } from "./convertMarkdown";
import { fetchImageUrl } from "./fetchImageUrl";
import { markdownTitle, splitFrontMatter } from "./frontMatter";
import type { ImportBlock } from "./importBlocks";
import { newStats } from "./importStats";
import { rewriteLinks, type CollectedImage } from "./rewriteLinks";

const PAGE = "/p/0f5e7a3c-1b2d-4e6f-8a9b-0c1d2e3f4a5b";
// Page files resolve to in-app pages; outside addresses stay; anything else is dropped.
const resolve = (address: string): string | null => {
  if (address.endsWith(".md")) return PAGE;
  return /^[a-z]+:/i.test(address) ? address : null;
};
const convert = (text: string, databaseRow = false) =>
  convertMarkdown(text, { resolve, stats: newStats(), databaseRow });
const md = (text: string) => ({ md: text });

describe("front matter and title", () => {
  it.each<[string, string, string | null, string]>([
    [
      "front title equal to the heading takes it and drops the heading",
      "---\ntitle: Trip\n---\n# *Trip*\nText",
      "Trip",
      "paragraph",
    ],
    [
      "a differing heading stays a block",
      "---\ntitle: Trip\n---\n# Other\nText",
      "Trip",
      "heading",
    ],
    ["without front matter the heading is the title", "\n# Plan #\n\nText", "Plan", "paragraph"],
  ])("%s", (_name, text, title, firstType) => {
    const result = convert(text);
    expect(result.title).toBe(title);
    expect(result.blocks[0]?.type).toBe(firstType);
  });

  it("reads JSON strings, single-quoted values and keeps the first of repeated keys", () => {
    const { data, body } = splitFrontMatter(
      "\uFEFF---\ntitle: \"A \\\"quoted\\\" one\"\nby: 'it''s'\nby: later\nempty:\n...\nBody",
    );
    expect(data).toEqual({ title: 'A "quoted" one', by: "it's" });
    expect(body).toBe("Body");
    expect(markdownTitle("# **Bold** title")).toBe("Bold title");
    expect(splitFrontMatter("---\nno end").data).toEqual({});
  });
});

describe("convertMarkdown blocks", () => {
  it.each<[string, string, ImportBlock[]]>([
    [
      "an image with a title in parentheses leaves the title out of its address",
      "![Logo](https://i.example/a.png (Logo))",
      [{ type: "media", src: "https://i.example/a.png", caption: "Logo" }],
    ],
    [
      "four # become a level-3 heading",
      "#### Deep",
      [{ type: "heading", level: 3, text: md("Deep") }],
    ],
    [
      "a bullet with an indented paragraph becomes a toggle",
      "- Item\n\n  More text",
      [
        {
          type: "toggle",
          summary: md("Item"),
          children: [{ type: "paragraph", text: md("More text") }],
        },
      ],
    ],
    [
      "a bullet with an indented list stays a list item with a nested list",
      "- Item\n  - Inner",
      [
        {
          type: "list",
          kind: "bullet",
          items: [
            {
              text: md("Item"),
              children: [
                { type: "list", kind: "bullet", items: [{ text: md("Inner"), children: [] }] },
              ],
            },
          ],
        },
      ],
    ],
    [
      "boxes with x and space become checked and unchecked to-dos",
      "- [x] Done\n- [ ] Open",
      [
        {
          type: "list",
          kind: "check",
          items: [
            { text: md("Done"), checked: true, children: [] },
            { text: md("Open"), checked: false, children: [] },
          ],
        },
      ],
    ],
    [
      "a link to a PDF alone is a media block with its label",
      "[Report](files/report.pdf)",
      [{ type: "media", src: "files/report.pdf", caption: "", label: "Report" }],
    ],
    [
      "a link to a CSV alone is a database",
      "[Tasks](Tasks.csv)",
      [{ type: "database", href: "Tasks.csv", text: "Tasks" }],
    ],
    [
      "a link to another page stays a link",
      "See [Plan](Plan.md)",
      [{ type: "paragraph", text: md(`See [Plan](${PAGE})`) }],
    ],
    [
      "a quote starting with an emoji and text is a callout",
      "> 💡 Note\n> more",
      [
        {
          type: "callout",
          emoji: "💡",
          children: [
            { type: "paragraph", text: md("Note") },
            { type: "paragraph", text: md("more") },
          ],
        },
      ],
    ],
    ["a quote of only an emoji stays a quote", "> 💡", [{ type: "quote", text: md("💡") }]],
    [
      "an aside becomes a callout taking its emoji from the first paragraph",
      "<aside>\n👍🏽 Yes\n</aside>",
      [{ type: "callout", emoji: "👍🏽", children: [{ type: "paragraph", text: md("Yes") }] }],
    ],
    [
      "details become a toggle with its summary",
      "<details>\n<summary>Open\nme</summary>\n\nInside\n</details>",
      [
        {
          type: "toggle",
          summary: md("Open me"),
          children: [{ type: "paragraph", text: md("Inside") }],
        },
      ],
    ],
    [
      "a table keeps its header row and drops delimiter rows",
      "| a | b |\n| --- | --- |\n| 1 | 2<br>3 |",
      [
        {
          type: "table",
          header: true,
          rows: [
            [md("a"), md("b")],
            [md("1"), md("2\n3")],
          ],
        },
      ],
    ],
    [
      "a fence keeps code and language",
      "  ```js\n  let a;\n    b();\n  ```",
      [{ type: "code", language: "js", text: "let a;\n  b();" }],
    ],
    ["three dashes are a divider", "- - -", [{ type: "divider" }]],
    [
      "a line of two images is a gallery",
      '![cat.png](a/cat.png) <img src="b.jpg" alt="Dog">',
      [
        {
          type: "gallery",
          items: [
            { src: "a/cat.png", caption: "" },
            { src: "b.jpg", caption: "Dog" },
          ],
        },
      ],
    ],
    [
      "an image inside a paragraph goes into a media block after it",
      'Look <img src="x.png" alt="X"> here',
      [
        { type: "paragraph", text: md("Look  here") },
        { type: "media", src: "x.png", caption: "X" },
      ],
    ],
  ])("%s", (_name, text, blocks) => {
    expect(convert(text).blocks).toEqual(blocks);
  });

  it("turns a database row's property lines into a bulleted list and drops empty values", () => {
    expect(convert("Status: Done\nOwner:\nDue: May", true).blocks).toEqual([
      {
        type: "list",
        kind: "bullet",
        items: [
          { text: md("**Status:** Done"), children: [] },
          { text: md("**Due:** May"), children: [] },
        ],
      },
    ]);
  });
});

describe("rewriteLinks", () => {
  it.each([
    ["a link resolve drops keeps its label", "[Old](old/page)", "Old"],
    ["bold markers move outside the link", "[**Plan**](Plan.md)", `**[Plan](${PAGE})**`],
    [
      "spaces and parentheses are escaped",
      "[x](https://a.example/a b(c))",
      "[x](https://a.example/a%20b%28c%29)",
    ],
    ["a javascript link keeps only its text", "[run](javascript:alert(1))", "run"],
    ["a data link keeps only its text", "[d](data:text/html,x)", "d"],
    ["a mailto link stays", "[me](mailto:a@b.example)", "[me](mailto:a@b.example)"],
    [
      "an autolink becomes a link",
      "<https://a.example/(x)>",
      "[https://a.example/(x)](https://a.example/%28x%29)",
    ],
    ["code spans are left alone", "`[x](y.md)`", "`[x](y.md)`"],
  ])("%s", (_name, text, expected) => {
    expect(convertMarkdown(text, { resolve }).blocks[0]).toEqual({
      type: "paragraph",
      text: md(expected),
    });
  });

  it("counts images without a collector and page links", () => {
    const stats = newStats();
    const images: CollectedImage[] = [];
    expect(rewriteLinks('a ![](x.png) <img src="">[p](/p/1)', (a) => a, stats)).toBe(
      "a  [p](/p/1)",
    );
    expect(stats).toEqual({ images: 1, imageRefs: ["x.png"], pageLinks: 1 });
    rewriteLinks("![Cat photo](c/cat.png)", (a) => a, stats, images);
    expect(images).toEqual([{ src: "c/cat.png", caption: "Cat photo" }]);
  });

  it("takes a caption only when it is more than the file name", () => {
    expect(imageCaption(" cat ", "a/cat.png?x=1")).toBe("");
    expect(imageCaption("cat.png", "a/cat.png")).toBe("");
    expect(imageCaption("A  cat", "a/cat.png")).toBe("A cat");
    expect(fileNameOf("a/my%20file.pdf#p")).toBe("my file.pdf");
    expect(fileNameOf("a/%E0%A4%A.png")).toBe("%E0%A4%A.png");
  });
});

describe("fetchImageUrl", () => {
  it("waits 10 s after each 429 and succeeds on the fourth attempt", async () => {
    const waits: number[] = [];
    let calls = 0;
    const request = async () => {
      calls += 1;
      if (calls <= 3) throw Object.assign(new Error("busy"), { status: 429 });
      return { ok: true };
    };
    expect(await fetchImageUrl(request, {}, async (ms) => void waits.push(ms))).toEqual({
      ok: true,
    });
    expect(waits).toEqual([10_000, 10_000, 10_000]);
  });

  it.each([
    ["another error fails at once", [{ status: 400 }], null, 1],
    [
      "two early network failures wait and retry",
      [{ kind: "network" }, { kind: "network" }],
      {},
      3,
    ],
    [
      "a third network failure fails",
      [{ kind: "network" }, { kind: "network" }, { kind: "network" }],
      null,
      3,
    ],
    ["always 429 gives up after six attempts", Array(6).fill({ status: 429 }), null, 6],
  ])("%s", async (_name, failures, expected, attempts) => {
    let calls = 0;
    const request = async () => {
      const failure = failures[calls];
      calls += 1;
      if (failure) throw Object.assign(new Error("x"), failure);
      return undefined;
    };
    expect(await fetchImageUrl(request, {}, async () => {})).toEqual(expected);
    expect(calls).toBe(attempts);
  });
});
