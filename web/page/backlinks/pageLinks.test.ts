import { $createLinkNode, $createAutoLinkNode } from "@lexical/link";
import { $createParagraphNode, $createTextNode, $getRoot } from "lexical";
import { describe, expect, it } from "vitest";
import { boundEditor } from "../../collab/docFixtures";
import {
  $createToggleContentNode,
  $createToggleNode,
  $createToggleTitleNode,
} from "../../editor/nodes/ToggleNode";
import { pageDocLinks, pageIdFromHref } from "./pageLinks";

const A = "0f8fad5b-d9cb-469f-a165-70867728950e";
const B = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
const SELF = "16fd2706-8baf-433b-82eb-8c7fada847da";

describe("page links", () => {
  it.each([
    [`/p/${A}`, A],
    [`https://app.example.com/p/${A.toUpperCase()}/?x=1#h`, A],
    [`  http://localhost:5173/p/${A}  `, A],
    [`/p/${A}x`, null],
    [`javascript:/p/${A}`, null],
    [`file:///p/${A}`, null],
    [`ftp://host/p/${A}`, null],
    ["/p/not-a-page", null],
  ])("reads %j as %j", (href, id) => {
    expect(pageIdFromHref(href)).toBe(id);
  });

  it("collects each linked page once from links and autolinks at any depth, never itself", () => {
    const { editor, doc } = boundEditor();
    editor.update(
      () => {
        const first = $createParagraphNode().append(
          $createLinkNode(`/p/${A}`).append($createTextNode("a")),
          $createLinkNode(`/p/${SELF.toUpperCase()}`).append($createTextNode("me")),
          $createLinkNode("https://example.com").append($createTextNode("web")),
        );
        const nested = $createParagraphNode().append(
          $createAutoLinkNode(`https://x.test/p/${B}`).append($createTextNode("b")),
          $createLinkNode(`/p/${A}`).append($createTextNode("again")),
        );
        const toggle = $createToggleNode(false).append(
          $createToggleTitleNode().append($createTextNode("t")),
          $createToggleContentNode().append(nested),
        );
        $getRoot().clear().append(first, toggle);
      },
      { discrete: true },
    );
    expect(pageDocLinks(doc, SELF).sort()).toEqual([A, B].sort());
  });
});
