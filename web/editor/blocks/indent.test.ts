// @vitest-environment node
import { $createCodeNode } from "@lexical/code";
import {
  $createListItemNode,
  $createListNode,
  $isListItemNode,
  $isListNode,
  type ListNode,
} from "@lexical/list";
import { $createHeadingNode } from "@lexical/rich-text";
import { $createTableNodeWithDimensions } from "@lexical/table";
import { $dfs } from "@lexical/utils";
import {
  $createParagraphNode,
  $createRangeSelection,
  $createTextNode,
  $getRoot,
  $isElementNode,
  $isTextNode,
  $setSelection,
  INDENT_CONTENT_COMMAND,
  type ElementNode,
  type LexicalNode,
} from "lexical";
import { describe, expect, it } from "vitest";
import { $createCalloutNode } from "../nodes/CalloutNode";
import { registerIndentCommands } from "../plugins/indentCommands";
import { edit, read } from "../test-support/editorHarness";
import {
  $canIndentBlocks,
  $indentBlocks,
  $indentTarget,
  $selectionTargets,
  type IndentDirection,
} from "./indent";

/** Builds a bullet list from "a,b(x,y),c": "b" holds the sub-list "x,y". */
function $list(spec: string): ListNode {
  const list = $createListNode("bullet");
  let depth = 0;
  let start = 0;
  const parts: string[] = [];
  for (let i = 0; i <= spec.length; i++) {
    const char = spec[i];
    if (char === "(") depth++;
    if (char === ")") depth--;
    if (i === spec.length || (char === "," && depth === 0)) {
      parts.push(spec.slice(start, i));
      start = i + 1;
    }
  }
  for (const part of parts) {
    const open = part.indexOf("(");
    const text = open < 0 ? part : part.slice(0, open);
    list.append($createListItemNode().append($createTextNode(text)));
    if (open >= 0) list.append($createListItemNode().append($list(part.slice(open + 1, -1))));
  }
  return list;
}

/** The same notation back, read from a list in the document. */
function listShape(list: ListNode): string {
  const out: string[] = [];
  for (const item of list.getChildren()) {
    const nested = $isListItemNode(item) ? item.getFirstChild() : null;
    if ($isListNode(nested)) {
      const inner = `(${listShape(nested)})`;
      if (out.length > 0) out[out.length - 1] += inner;
      else out.push(inner);
    } else {
      out.push(item.getTextContent());
    }
  }
  return out.join(",");
}

function $page(): string {
  return $getRoot()
    .getChildren()
    .map((block) => {
      if ($isListNode(block)) return `[${listShape(block)}]`;
      const indent = $isElementNode(block) && block.getIndent() > 0 ? `>${block.getIndent()}` : "";
      return `${block.getType()}${indent}(${block.getTextContent()})`;
    })
    .join(" ");
}

/** The list line or block whose own text is exactly the given text. */
function $block(text: string): ElementNode {
  for (const { node } of $dfs($getRoot())) {
    if ($isTextNode(node) && node.getTextContent() === text) {
      return node.getParentOrThrow();
    }
  }
  throw new Error(`no block with text ${text}`);
}

function run(
  build: () => LexicalNode[],
  texts: string[],
  direction: IndentDirection,
): { page: string; changed: boolean } {
  let changed = false;
  const editor = edit(() => $getRoot().append(...build()));
  edit(() => {
    changed = $indentBlocks(texts.map($block), direction);
  }, editor);
  return { page: read(editor, $page), changed };
}

describe("indenting and outdenting list lines", () => {
  it.each<[string, string, string[], IndentDirection, string]>([
    ["a line after a line opens a sub-list", "a,b,c", ["b"], "indent", "[a(b),c]"],
    ["a line after a sub-list joins its end", "a(b),c", ["c"], "indent", "[a(b,c)]"],
    ["a line's own children move with it", "a,b(x),c", ["b"], "indent", "[a(b(x)),c]"],
    ["the first line stays", "a,b", ["a"], "indent", "[a,b]"],
    ["several lines go in together", "a,b,c", ["b", "c"], "indent", "[a(b,c)]"],
    ["a child in the set moves only with its line", "a,b(x)", ["b", "x"], "indent", "[a(b(x))]"],
    ["the only line of a sub-list comes out", "a(x)", ["x"], "outdent", "[a,x]"],
    ["lines after a middle line become its children", "a(x,b,y)", ["b"], "outdent", "[a(x),b(y)]"],
    ["followers join the line's own children", "a(b(z),y)", ["b"], "outdent", "[a,b(z,y)]"],
    ["all lines of a sub-list come out in order", "a(x,y)", ["x", "y"], "outdent", "[a,x,y]"],
    ["a top-level line stays", "a,b", ["b"], "outdent", "[a,b]"],
  ])("%s", (_name, spec, texts, direction, expected) => {
    const { page, changed } = run(() => [$list(spec)], texts, direction);
    expect(page).toBe(expected);
    expect(changed).toBe(page !== `[${spec}]`);
  });

  it("moves paragraphs by a level and list lines by the list rules in one go", () => {
    const { page } = run(
      () => [$createParagraphNode().append($createTextNode("p")), $list("a,b")],
      ["p", "b"],
      "indent",
    );
    expect(page).toBe("paragraph>1(p) [a(b)]");
  });

  it("never takes a block below level 0", () => {
    const { page, changed } = run(
      () => [$createHeadingNode("h2").append($createTextNode("h"))],
      ["h"],
      "outdent",
    );
    expect(page).toBe("heading(h)");
    expect(changed).toBe(false);
  });
});

describe("what can move", () => {
  it.each<[string, () => LexicalNode[], string, IndentDirection, boolean]>([
    ["a line after a line, in", () => [$list("a,b")], "b", "indent", true],
    ["the first line, in", () => [$list("a,b")], "a", "indent", false],
    ["a sub-list line, out", () => [$list("a(b)")], "b", "outdent", true],
    ["a top-level line, out", () => [$list("a,b")], "b", "outdent", false],
    [
      "a paragraph at level 0, in",
      () => [$createParagraphNode().append($createTextNode("p"))],
      "p",
      "indent",
      true,
    ],
    [
      "a paragraph at level 0, out",
      () => [$createParagraphNode().append($createTextNode("p"))],
      "p",
      "outdent",
      false,
    ],
    [
      "a paragraph at level 1, out",
      () => [$createParagraphNode().setIndent(1).append($createTextNode("p"))],
      "p",
      "outdent",
      true,
    ],
    [
      "a code block, in",
      () => [$createCodeNode().append($createTextNode("c"))],
      "c",
      "indent",
      false,
    ],
  ])("%s", (_name, build, text, direction, expected) => {
    const editor = edit(() => $getRoot().append(...build()));
    expect(read(editor, () => $canIndentBlocks([$block(text)], direction))).toBe(expected);
  });
});

describe("indent targets", () => {
  it("are list lines and blocks that take a level, never in a table or a callout's head", () => {
    const editor = edit(() => {
      const table = $createTableNodeWithDimensions(1, 1, false);
      const cell = table.getFirstDescendant()?.getParent();
      if ($isElementNode(cell)) cell.append($createParagraphNode().append($createTextNode("cell")));
      $getRoot().append(
        $createParagraphNode().append($createTextNode("p")),
        $list("a(b)"),
        $createCalloutNode().append($createParagraphNode().append($createTextNode("head"))),
        $createCodeNode().append($createTextNode("code")),
        table,
      );
    });
    const targets = read(editor, () =>
      ["p", "a", "b", "head", "code", "cell"].map((text) => {
        const target = $indentTarget($block(text));
        return target ? target.getTextContent().slice(0, 1) : null;
      }),
    );
    expect(targets).toEqual(["p", "a", "b", null, null, null]);
  });

  it("of a selection come once each, in order, skipping the sub-list wrapper", () => {
    const editor = edit(() => {
      $getRoot().append($createParagraphNode().append($createTextNode("p")), $list("a(b),c"));
      const selection = $createRangeSelection();
      const first = $block("p").getFirstChild();
      const last = $block("c").getFirstChild();
      if (!first || !last) throw new Error("fixture");
      selection.anchor.set(first.getKey(), 0, "text");
      selection.focus.set(last.getKey(), 1, "text");
      $setSelection(selection);
    });
    const texts = read(editor, () =>
      $selectionTargets(editor.getEditorState()._selection).map((node) => node.getTextContent()),
    );
    expect(texts).toEqual(["p", "a", "b", "c"]);
  });
});

describe("the indent command", () => {
  it("runs the list rule before the framework's tab indentation, which keeps the rest", () => {
    const editor = edit(() => {
      $getRoot().append($createParagraphNode().append($createTextNode("p")), $list("a,b(x)"));
    });
    registerIndentCommands(editor);
    edit(() => $block("b").selectStart(), editor);
    edit(() => editor.dispatchCommand(INDENT_CONTENT_COMMAND, undefined), editor);
    edit(() => $block("p").selectStart(), editor);
    edit(() => editor.dispatchCommand(INDENT_CONTENT_COMMAND, undefined), editor);
    expect(read(editor, $page)).toBe("paragraph>1(p) [a(b(x))]");
  });
});
