// @vitest-environment node
import { describe, expect, it } from "vitest";
import { convertMarkdown } from "../../editor/import/convertMarkdown";
import { mediaMarkdown } from "../../editor/media-rules/mediaText";
import type { PageEntry } from "../../workspace/pages";
import { markdownFile, rewriteMarkdownLinks } from "./pageFiles";

const HOSTILE = '<img src=x onerror="alert(1)">';
const MEDIA = "11111111-2222-4333-8444-555555555555";

describe("an exported page's Markdown file", () => {
  it("writes a title and a file's name that hold a tag as text, and reads the title back", () => {
    const page = { id: "p", title: `${HOSTILE} *Plan*` } as PageEntry;
    const body = rewriteMarkdownLinks(mediaMarkdown("file", MEDIA, "", HOSTILE), {
      page: () => "",
      media: () => "media/a.pdf",
    });
    const file = markdownFile(page, body, null);
    expect(file.split("\n").filter((line) => /(?<![\\;])<img/.test(line))).toEqual([]);
    expect(body).toBe("[&lt;img src=x onerror= alert(1) >](media/a.pdf)");
    const { title, blocks } = convertMarkdown(file, { resolve: (address) => address });
    expect(title).toBe(page.title);
    expect(blocks.map((block) => block.type)).toEqual(["media"]);
  });
});
