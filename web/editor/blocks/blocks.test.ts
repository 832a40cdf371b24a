// @vitest-environment node
import { HorizontalRuleNode } from "@lexical/extension";
import {
  $createListItemNode,
  $createListNode,
  $isListItemNode,
  $isListNode,
  type ListNode,
  type ListType,
} from "@lexical/list";
import { $createHeadingNode, $isHeadingNode } from "@lexical/rich-text";
import {
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  $isElementNode,
  $isParagraphNode,
  type LexicalNode,
  type ParagraphNode,
} from "lexical";
import { describe, expect, it } from "vitest";
import { $createCalloutNode, $isCalloutNode } from "../nodes/CalloutNode";
import { $buildToggle, $isToggleNode } from "../nodes/ToggleNode";
import { edit, read } from "../test-support/editorHarness";
import { $getDraggableBlock, $isEmptyBlock } from "./blockQueries";
import { $duplicateBlock, $insertBlockAfter, $insertDivider, $removeBlock } from "./blockEdits";
import { $joinLists, $splitList } from "./listSurgery";
import { $moveBlock, $moveBlockBy } from "./blockMoves";
import { $turnInto } from "./turnInto";

type Item = string | [string, ListNode];
const p = (text = "") => $createParagraphNode().append(...(text ? [$createTextNode(text)] : []));
const list = (type: ListType, ...items: Item[]): ListNode => {
  const node = $createListNode(type);
  for (const item of items) {
    const [text, nested] = typeof item === "string" ? [item, null] : item;
    node.append(
      $createListItemNode(type === "check" ? false : undefined).append($createTextNode(text)),
    );
    if (nested) node.append($createListItemNode().append(nested));
  }
  return node;
};

/** A short picture of a block tree: p(a) h1(a) bullet[a,b[c]] toggle(t)[...] callout[...] hr. */
function shape(node: LexicalNode): string {
  if ($isParagraphNode(node)) return `p(${node.getTextContent()})`;
  if ($isHeadingNode(node)) return `${node.getTag()}(${node.getTextContent()})`;
  if (node instanceof HorizontalRuleNode) return "hr";
  if ($isListNode(node)) {
    const start = node.getStart() === 1 ? "" : `@${node.getStart()}`;
    const items = node.getChildren().map((item) => {
      if (!$isListItemNode(item)) return "?";
      const nested = item.getChildren().find($isListNode);
      const text = item
        .getChildren()
        .filter((c) => !$isListNode(c))
        .map((c) => c.getTextContent())
        .join("");
      return nested ? `${text}${shape(nested)}` : text;
    });
    return `${node.getListType()}${start}[${items.join(",")}]`;
  }
  if ($isToggleNode(node))
    return `toggle(${node.getTitle()?.getTextContent()})[${node.getContent()?.getChildren().map(shape).join(",")}]`;
  if ($isCalloutNode(node)) return `callout[${node.getChildren().map(shape).join(",")}]`;
  return $isElementNode(node)
    ? `${node.getType()}[${node.getChildren().map(shape).join(",")}]`
    : node.getType();
}

function page(): string {
  return $getRoot().getChildren().map(shape).join(" ");
}

/** Finds the first node whose own text (or title) is exactly the given text. */
function $byText(text: string): LexicalNode {
  const search = (node: LexicalNode): LexicalNode | null => {
    if (
      $isListItemNode(node) &&
      node
        .getChildren()
        .filter((c) => !$isListNode(c))
        .map((c) => c.getTextContent())
        .join("") === text
    )
      return node;
    if (($isParagraphNode(node) || $isHeadingNode(node)) && node.getTextContent() === text)
      return node;
    if ($isToggleNode(node) && node.getTitle()?.getTextContent() === text) return node;
    if ($isElementNode(node))
      for (const child of node.getChildren()) {
        const found = search(child);
        if (found) return found;
      }
    return null;
  };
  const found = search($getRoot());
  if (!found) throw new Error(`no block with text ${text}`);
  return found;
}

function run(build: () => LexicalNode[], operate: () => void): string {
  const editor = edit(() => {
    $getRoot().append(...build());
  });
  edit(operate, editor);
  return read(editor, page);
}

describe("turn into", () => {
  it.each<[string, () => LexicalNode[], () => void, string]>([
    [
      "a list with nested items turns into one paragraph per line",
      () => [list("bullet", "a", ["b", list("bullet", "b1", "b2")], "c")],
      () => $turnInto($getRoot().getFirstChildOrThrow(), "paragraph"),
      "p(a) p(b) p(b1) p(b2) p(c)",
    ],
    [
      "a toggle turns into a heading followed by its body",
      () => [$buildToggle([$createTextNode("T")], [p("x"), p("y")])],
      () => $turnInto($byText("T"), "h1"),
      "h1(T) p(x) p(y)",
    ],
    [
      "a heading turns into an open toggle with an empty body",
      () => [$createHeadingNode("h2").append($createTextNode("H"))],
      () => $turnInto($byText("H"), "toggle"),
      "toggle(H)[p()]",
    ],
    [
      "the middle numbered item turned to-do splits the list; the tail restarts at 1",
      () => [list("number", "1", "2", "3", "4", "5")],
      () => $turnInto($byText("3"), "check"),
      "number[1,2] check[3] number[4,5]",
    ],
    [
      "a bullet item turned bullet stays as it is",
      () => [list("bullet", "a", "b")],
      () => $turnInto($byText("b"), "bullet"),
      "bullet[a,b]",
    ],
    [
      "a paragraph turns into a callout",
      () => [p("note")],
      () => $turnInto($byText("note"), "callout"),
      "callout[p(note)]",
    ],
    [
      "a list item turned paragraph splits its list around it",
      () => [list("bullet", "a", "b", "c")],
      () => $turnInto($byText("b"), "paragraph"),
      "bullet[a] p(b) bullet[c]",
    ],
  ])("%s", (_name, build, operate, expected) => {
    expect(run(build, operate)).toBe(expected);
  });
});

describe("insert, remove and duplicate", () => {
  it.each<[string, () => LexicalNode[], () => void, string]>([
    [
      "a divider on an empty paragraph goes above it",
      () => [p("")],
      () => $insertDivider($getRoot().getFirstChildOrThrow()),
      "hr p()",
    ],
    [
      "a divider after a paragraph brings a new paragraph",
      () => [p("a")],
      () => $insertDivider($byText("a")),
      "p(a) hr p()",
    ],
    [
      "removing the only block between two bulleted lists joins them",
      () => [list("bullet", "a"), p("x"), list("bullet", "b", "c")],
      () => $removeBlock($byText("x")),
      "bullet[a,b,c]",
    ],
    [
      "a block inserted after a list item sits before the item's nested list",
      () => [list("bullet", ["a", list("bullet", "a1")])],
      () => $insertBlockAfter($byText("a"), "bullet"),
      "bullet[a,,bullet[a1]]",
    ],
    [
      "a heading inserted after a paragraph follows it",
      () => [p("a"), p("b")],
      () => $insertBlockAfter($byText("a"), "h1"),
      "p(a) h1() p(b)",
    ],
    [
      "duplicating a list item copies its nested items after them",
      () => [list("bullet", ["a", list("bullet", "a1")], "b")],
      () => $duplicateBlock($byText("a")),
      "bullet[a,bullet[a1],a,bullet[a1],b]",
    ],
  ])("%s", (_name, build, operate, expected) => {
    expect(run(build, operate)).toBe(expected);
  });

  it("hands the caret to the block above a removed one", () => {
    const editor = edit(() => {
      $getRoot().append(p("a"), p("b"));
    });
    let next = "";
    edit(() => {
      next = $removeBlock($byText("b"))?.getTextContent() ?? "none";
    }, editor);
    expect(next).toBe("a");
  });
});

describe("move", () => {
  it.each<[string, () => LexicalNode[], string, "up" | "down", string]>([
    [
      "a paragraph below a one-item list goes above it",
      () => [list("bullet", "a"), p("x")],
      "x",
      "up",
      "p(x) bullet[a]",
    ],
    [
      "a paragraph below a three-item list goes between the second and third items",
      () => [list("bullet", "a", "b", "c"), p("x")],
      "x",
      "up",
      "bullet[a,b] p(x) bullet[c]",
    ],
    [
      "the last nested item moving down lands after its owner",
      () => [list("bullet", ["a", list("bullet", "a1", "a2")], "b")],
      "a2",
      "down",
      "bullet[a,bullet[a1],a2,b]",
    ],
    [
      "the first block of a toggle body moving up lands before the toggle",
      () => [p("top"), $buildToggle([$createTextNode("T")], [p("in"), p("more")])],
      "in",
      "up",
      "p(top) p(in) toggle(T)[p(more)]",
    ],
    [
      "a paragraph moving up into a list with nested items stops before its last item",
      () => [list("bullet", ["a", list("bullet", "a1", "a2")], "b"), p("x")],
      "x",
      "up",
      "bullet[a,bullet[a1,a2]] p(x) bullet[b]",
    ],
    [
      "a list item moving next to a list of its type joins it",
      () => [list("bullet", "a"), p("x"), list("bullet", "b")],
      "b",
      "up",
      "bullet[a,b] p(x)",
    ],
    [
      "an item steps within its list",
      () => [list("number", "a", "b", "c")],
      "a",
      "down",
      "number[b,a,c]",
    ],
  ])("%s", (_name, build, text, direction, expected) => {
    expect(run(build, () => $moveBlockBy($byText(text), direction))).toBe(expected);
  });
});

describe("move onto a nested target", () => {
  it("moves a paragraph aimed at a nested item to after that item's top-level owner", () => {
    const result = run(
      () => [p("x"), list("bullet", ["a", list("bullet", "a1", "a2")], "b")],
      () => $moveBlock($byText("x"), $byText("a2"), "after"),
    );
    expect(result).toBe("bullet[a,bullet[a1,a2]] p(x) bullet[b]");
  });
});

describe("list surgery", () => {
  it("splits by copying the smaller half and keeps numbering where it belongs", () => {
    const editor = edit(() => {
      $getRoot().append(list("number", "1", "2", "3", "4", "5").setStart(3));
    });
    const keysBefore = read(editor, () =>
      $getRoot()
        .getFirstChildOrThrow<ListNode>()
        .getChildren()
        .map((n) => n.getKey()),
    );
    edit(() => {
      const { before, after } = $splitList($getRoot().getFirstChildOrThrow<ListNode>(), 1);
      // Keep the halves apart so the framework does not merge them again.
      before?.insertAfter(p("between"));
      expect(after?.getChildren().map((n) => n.getKey())).toEqual(keysBefore.slice(1));
    }, editor);
    expect(read(editor, page)).toBe("number@3[1] p(between) number[2,3,4,5]");
  });

  it("joins into the larger list and maps each copied item to its copy", () => {
    const editor = edit(() => {
      $getRoot().append(list("bullet", "a").setStart(1), p("x"), list("bullet", "b", "c"));
    });
    edit(() => {
      const [first, , second] = $getRoot().getChildren() as [ListNode, LexicalNode, ListNode];
      const firstItem = first.getFirstChildOrThrow();
      const { list: survivor, copies } = $joinLists(first, second);
      expect(survivor.is(second)).toBe(true);
      expect(copies.get(firstItem.getKey())?.getTextContent()).toBe("a");
    }, editor);
    expect(read(editor, page)).toBe("p(x) bullet[a,b,c]");
  });
});

describe("block queries", () => {
  it("counts a callout with an empty paragraph as not empty and a toggle by its title", () => {
    const editor = edit(() => {
      $getRoot().append($createCalloutNode().append(p()), $buildToggle([], [p("body")]));
    });
    expect(read(editor, () => $getRoot().getChildren().map($isEmptyBlock))).toEqual([false, true]);
  });

  it("drags the whole callout from its first paragraph", () => {
    const editor = edit(() => {
      $getRoot().append($createCalloutNode().append(p("head"), p("second")));
    });
    expect(
      read(editor, () =>
        [
          $getDraggableBlock(($byText("head") as ParagraphNode).getFirstChildOrThrow()),
          $getDraggableBlock($byText("second")),
        ].map((n) => n && shape(n)),
      ),
    ).toEqual(["callout[p(head),p(second)]", "p(second)"]);
  });
});
