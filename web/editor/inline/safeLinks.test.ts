import { $createLinkNode } from "@lexical/link";
import { $createParagraphNode, $createTextNode, $getRoot } from "lexical";
import { describe, expect, it } from "vitest";
import { edit, outline, rootJSON } from "../test-support/editorHarness";

function pageWithLink(url: string) {
  const editor = edit(() => {
    $getRoot().append(
      $createParagraphNode().append(
        $createTextNode("see "),
        $createLinkNode(url).append($createTextNode("this")),
      ),
    );
  });
  return rootJSON(editor).map(outline).join(" ");
}

describe("registerSafeLinks", () => {
  it.each([
    ["data:text/html,<script>alert(1)</script>", "paragraph[text:see this]"],
    ["javascript:alert(1)", "paragraph[text:see this]"],
    [" JavaScript:alert(1)", "paragraph[text:see this]"],
    ["vbscript:msgbox", "paragraph[text:see this]"],
    ["https://example.com/", "paragraph[text:see ,link[text:this]]"],
    ["mailto:a@example.com", "paragraph[text:see ,link[text:this]]"],
    ["/p/0b6f7a52-2f53-4f57-9a5e-3f1c1e8e8a11", "paragraph[text:see ,link[text:this]]"],
  ])("a link to %s leaves %s", (url, expected) => {
    expect(pageWithLink(url)).toBe(expected);
  });
});
