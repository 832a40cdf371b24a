// @vitest-environment node
import { describe, expect, it } from "vitest";
import { markdownFile } from "./readingActions";

describe("a page exported as Markdown", () => {
  it("writes its icon and a title holding a tag as text under the heading mark", () => {
    expect(markdownFile({ title: "<img src=x onerror=alert(1)> *a*", icon: "<b>" }, "Body")).toBe(
      "# \\<b> \\<img src=x onerror=alert(1)> \\*a\\*\n\nBody",
    );
    expect(markdownFile({ title: " ", icon: null }, "")).toBe("# Untitled\n\n");
  });
});
