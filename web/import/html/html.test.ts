import { describe, expect, it } from "vitest";
import { inlineText, type ImportBlock } from "../../editor/import/importBlocks";
import { newStats } from "../../editor/import/importStats";
import { convertHtml } from "./convertHtml";
import { decodeEntities } from "./entities";
import { parseHtml, textContent, type HtmlNode } from "./parseHtml";

/** A compact picture of a parsed tree: tag[children] and "text". */
function shape(node: HtmlNode): string {
  if (node.type === "text") return JSON.stringify(node.text);
  const inner = node.children.map(shape).join(",");
  return inner ? `${node.tag}[${inner}]` : node.tag;
}

const body = (html: string): string => shape(parseHtml(html)).replace(/^#root\[|\]$/g, "");

describe("parseHtml", () => {
  it.each([
    ["a lone <", "a < b", '"a < b"'],
    ["an unclosed p before a div", "<p>one<div>two</div>", 'p["one"],div["two"]'],
    ["li closing li", "<ul><li>a<li>b</ul>", 'ul[li["a"],li["b"]]'],
    ["li inside a nested list", "<li>a<ul><li>b</ul></li>", 'li["a",ul[li["b"]]]'],
    ["a stray end tag", "<b>x</i>y</b>", 'b["xy"]'],
    ["void and self-closing", "a<br>b<img src=x /><span/>c", '"a",br,"b",img,span,"c"'],
    [
      "raw text kept only for title",
      "<title>a<b></title><script>if (a<b) x()</script>z",
      'title["a<b>"],script,"z"',
    ],
    ["comments and declarations", "<!doctype html><!-- <p> -->x<?xml?>y", '"xy"'],
    ["an unterminated quoted attribute", '<a href="x>y', '"<a href=\\"x>y"'],
  ])("%s", (_label, html, expected) => {
    expect(body(html)).toBe(expected);
  });

  it("reads attributes: quoted values with >, bare values, no value, entities, case", () => {
    const root = parseHtml(`<A HREF='a>b' data-x=1 checked title="&lt;&amp;">t</A>`);
    const link = root.children[0];
    expect(link?.type === "element" && link.attrs).toEqual({
      href: "a>b",
      "data-x": "1",
      checked: "",
      title: "<&",
    });
  });

  it.each([
    ["&amp;lt;", "&lt;"],
    ["&#0; &bogus; &#x110000;", "&#0; &bogus; &#x110000;"],
    ["&#xD800;&#55296;", "\ufffd\ufffd"],
    ["&#x1F600;&NBSP;&hellip;", "😀\u00a0…"],
  ])("decodeEntities(%s)", (text, decoded) => {
    expect(decodeEntities(text)).toBe(decoded);
  });

  it("parses 100,000 nested divs without deep structures or a stack overflow", () => {
    const depth = 100_000;
    const html = "<div>".repeat(depth) + "deep" + "</div>".repeat(depth);
    const root = parseHtml(html);
    expect(textContent(root)).toBe("deep");
    const converted = convertHtml(html, { resolve: () => null });
    expect(converted.blocks.map((block) => block.type)).toEqual(["paragraph"]);
  });
});

const NOTION_PAGE = `<html><head><title>Trip</title></head><body><article id="x" class="page sans">
<header><img class="page-cover-image" src="Trip/cover.jpg" style="object-position:center 30%"/>
<div class="page-header-icon"><span class="icon">✈️</span></div><h1 class="page-title">Trip plan</h1>
<table class="properties"><tbody><tr><th>Status</th><td><span class="status-value">Planned</span></td></tr>
<tr><th>Done</th><td><div class="checkbox checkbox-on"></div></td></tr>
<tr><th>Tags</th><td><span class="selected-value">a</span><span class="selected-value">b</span></td></tr>
<tr><th>Empty</th><td></td></tr></tbody></table></header>
<div class="page-body"><p>Go <strong>now </strong><a href="javascript:alert(1)">bad</a> <a href="Trip/Day%201%20${"a".repeat(32)}.html">Day 1</a></p>
<figure class="block-color-gray_background callout" style="white-space:pre-wrap;display:flex"><div style="font-size:1.5em"><span class="icon">⭐</span></div><div style="width:100%"><p>Remember</p></div></figure>
<div class="column-list"><div class="column"><figure class="image"><a href="Trip/a.png"><img src="Trip/a.png"/></a></figure></div><div class="column"><figure class="image"><a href="Trip/b.png"><img src="Trip/b.png"/></a><figcaption>Beach</figcaption></figure></div></div>
<div class="collection-content"><h4 class="collection-title">Stops</h4><table><tr><td><a href="Trip/Stops%20${"b".repeat(32)}.csv">Stops</a></td></tr></table></div>
<ul class="to-do-list"><li><div class="checkbox checkbox-on"></div> <span class="to-do-children-checked">Book</span></li><li><div class="checkbox checkbox-off"></div> <span>Pack</span></li></ul>
<ul class="toggle"><li><details open=""><summary>More</summary><p>Hidden</p></details></li></ul>
<pre class="code"><code class="language-PYTHON">print(1)
</code></pre>
<div><b>Metadata:</b><table><tr><td>x</td></tr></table></div>
</div></article></body></html>`;

describe("convertHtml", () => {
  it("converts a page of the notes export markup", () => {
    const stats = newStats();
    const resolve = (address: string): string | null =>
      address.includes("Day%201") ? "/p/day" : address.endsWith(".csv") ? "/p/stops" : null;
    const page = convertHtml(NOTION_PAGE, { resolve, stats });
    expect(page.title).toBe("Trip plan");
    expect(page.icon).toBe("✈️");
    expect(page.cover).toEqual({ src: "Trip/cover.jpg", offset: 30 });
    const summary = page.blocks.map((block: ImportBlock) => {
      switch (block.type) {
        case "list":
          return `${block.kind}:${block.items.map((item) => `${item.checked ?? ""}${inlineText(item.text)}`).join("|")}`;
        case "paragraph":
          return `p:${inlineText(block.text)}`;
        case "callout":
          return `callout:${block.emoji}:${block.children.length}`;
        case "gallery":
          return `gallery:${block.items.map((item) => `${item.src}=${item.caption}`).join("|")}`;
        case "database":
          return `db:${block.href}:${block.text}`;
        case "toggle":
          return `toggle:${inlineText(block.summary)}:${block.children.length}`;
        case "code":
          return `code:${block.language}:${block.text}`;
        default:
          return block.type;
      }
    });
    expect(summary).toEqual([
      "bullet:Status: Planned|Done: Yes|Tags: a, b",
      "p:Go now bad Day 1",
      "callout:⭐:1",
      "gallery:Trip/a.png=|Trip/b.png=Beach",
      `db:Trip/Stops%20${"b".repeat(32)}.csv:Stops`,
      "check:trueBook|falsePack",
      "toggle:More:1",
      "code:python:print(1)",
    ]);
    const paragraph = page.blocks[1];
    const links =
      paragraph?.type === "paragraph" && "runs" in paragraph.text ? paragraph.text.runs : [];
    expect(
      links.filter((run) => "href" in run && run.href).map((run) => "href" in run && run.href),
    ).toEqual(["/p/day"]);
    expect(stats.pageLinks).toBe(1);
  });

  it.each([
    ["an h1 as the title", "<h1>Heading</h1><p>text</p>", "Heading", ["paragraph"]],
    ["the HTML title", "<title> Doc </title><p>text</p>", "Doc", ["paragraph"]],
    ["no title", "<p>text</p>", null, ["paragraph"]],
  ])("plain HTML: %s", (_label, html, title, types) => {
    const page = convertHtml(html, { resolve: () => null });
    expect(page.title).toBe(title);
    expect(page.blocks.map((block) => block.type)).toEqual(types);
  });

  it("keeps only safe addresses as the fallback of an unresolved link", () => {
    const html = [
      "javascript:alert(1)",
      "data:text/html,x",
      "file:///etc/passwd",
      "https://a.example/",
      "tel:123",
    ]
      .map((href) => `<a href="${href}">x</a>`)
      .join(" ");
    const page = convertHtml(`<p>${html}</p>`, { resolve: () => null });
    const block = page.blocks[0];
    const hrefs =
      block?.type === "paragraph" && "runs" in block.text
        ? block.text.runs.map((run) => ("href" in run ? run.href : undefined))
        : [];
    expect(hrefs.filter(Boolean)).toEqual(["https://a.example/", "tel:123"]);
  });
});
