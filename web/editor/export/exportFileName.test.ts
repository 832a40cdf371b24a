// @vitest-environment node
import { describe, expect, it } from "vitest";
import { exportFileName } from "./exportFileName";

const bytes = (text: string) => new TextEncoder().encode(text).length;

describe("exportFileName", () => {
  it.each([
    ["a/b : c", "md", "a b c.md"],
    ["  ", "html", "Untitled.html"],
    ['<>|?*"\u0001\\', "md", "Untitled.md"],
    ["x".repeat(200), "md", `${"x".repeat(80)}.md`],
    [`${"a".repeat(79)} b`, "md", `${"a".repeat(79)}.md`],
    [`${"a".repeat(79)}😀`, "md", `${"a".repeat(79)}😀.md`],
    [`${"a".repeat(79)}👍🏽`, "md", `${"a".repeat(79)}.md`],
  ])("%j.%s becomes %j", (title, extension, expected) => {
    expect(exportFileName(title, extension)).toBe(expected);
  });

  it("keeps a title of four-byte emoji within 255 bytes and never splits one", () => {
    const name = exportFileName("😀".repeat(100), "html");
    expect(bytes(name)).toBeLessThanOrEqual(255);
    expect(name).toBe(`${"😀".repeat(62)}.html`);
    expect(name).not.toMatch(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])/);
  });
});
