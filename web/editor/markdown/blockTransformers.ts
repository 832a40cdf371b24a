import { $createCodeNode, $isCodeNode } from "@lexical/code";
import { HorizontalRuleNode } from "@lexical/extension";
import {
  CODE,
  ORDERED_LIST,
  QUOTE,
  type ElementTransformer,
  type MultilineElementTransformer,
} from "@lexical/markdown";
import { $createParagraphNode, $createTextNode, $isRootNode, type LexicalNode } from "lexical";
import { $createCalloutNode, $isCalloutNode, CalloutNode } from "../nodes/CalloutNode";
import {
  $buildToggle,
  $isToggleContentNode,
  ToggleContentNode,
  ToggleNode,
  ToggleTitleNode,
} from "../nodes/ToggleNode";
import { escapeMarkdownText } from "./escapeMarkdown";
import { $exportMarkdownBlocks, type TransformerList } from "./nestedMarkdown";

/** "---", "***" or "___" makes a horizontal rule. */
export const HR: ElementTransformer = {
  type: "element",
  dependencies: [HorizontalRuleNode],
  regExp: /^(?:---|\*\*\*|___)\s?$/,
  export: (node) => (node instanceof HorizontalRuleNode ? "---" : null),
  replace: (parent, _children, _match, isImport) => {
    const rule = new HorizontalRuleNode();
    // While typing in the last paragraph the paragraph stays below the rule for more typing.
    if (isImport || parent.getNextSibling()) parent.replace(rule);
    else parent.insertBefore(rule);
    if (!isImport) rule.selectNext();
  },
};

/** Typing ">> " at the start of a top-level paragraph makes a toggle. */
export const TOGGLE_SHORTCUT: ElementTransformer = {
  type: "element",
  dependencies: [ToggleNode, ToggleTitleNode, ToggleContentNode],
  regExp: /^>>\s/,
  export: () => null,
  replace: (parent, children, _match, isImport) => {
    const container = parent.getParent();
    if (
      isImport ||
      !($isRootNode(container) || $isToggleContentNode(container) || $isCalloutNode(container))
    ) {
      return false;
    }
    const toggle = $buildToggle(children);
    parent.replace(toggle);
    toggle.getTitle()?.selectEnd();
  },
};

/** "> 💡 text" makes a callout with that emoji; its blocks use the whole list. */
export function calloutTransformer(all: TransformerList): ElementTransformer {
  return {
    type: "element",
    dependencies: [CalloutNode],
    // A trailing space may be lost by other editors, so an empty head line still counts.
    regExp: /^>\s?(\p{Extended_Pictographic}\uFE0F?)(?:\s+|$)/u,
    export: (node) => {
      if (!$isCalloutNode(node)) return null;
      const lines = $exportMarkdownBlocks(node, all()).split("\n");
      // The emoji is a saved value that a peer may have filled with anything.
      const emoji = escapeMarkdownText(node.getEmoji(), false);
      return lines
        .map((line, index) => (index === 0 ? `> ${emoji} ${line}` : `> ${line}`))
        .join("\n");
    },
    replace: (parent, children, match, isImport) => {
      if (!isImport) return false;
      parent.replace(
        $createCalloutNode(match[1]).append($createParagraphNode().append(...children)),
      );
    },
  };
}

/** "> text" right after a callout adds a paragraph to it. */
export const CALLOUT_CONTINUATION: ElementTransformer = {
  type: "element",
  dependencies: [CalloutNode],
  regExp: /^>\s/,
  export: () => null,
  replace: (parent, children, _match, isImport) => {
    const previous: LexicalNode | null = parent.getPreviousSibling();
    if (!isImport || !$isCalloutNode(previous)) return false;
    previous.append($createParagraphNode().append(...children));
    parent.remove();
  },
};

/** "1) " imports as a numbered item; typing it does nothing. */
export const ORDERED_LIST_PAREN: ElementTransformer = {
  type: "element",
  dependencies: ORDERED_LIST.dependencies,
  regExp: /^(\s*)(\d{1,})\)\s/,
  export: () => null,
  replace: (parent, children, match, isImport) =>
    isImport ? ORDERED_LIST.replace(parent, children, match, isImport) : false,
};

/**
 * Fenced code blocks. Their lines are read exactly as written (the framework's reading drops a
 * first blank line and a first space, so code shrank on every round), and the language after
 * the fence keeps only the characters a language name has.
 */
export const CODE_BLOCK: MultilineElementTransformer = {
  ...CODE,
  handleImportAfterStartMatch: ({ lines, rootNode, startLineIndex, startMatch }) => {
    const start = lines[startLineIndex] as string;
    const fence = (startMatch[1] as string).trim();
    const afterFence = start.slice((startMatch.index ?? 0) + (startMatch[1] as string).length);
    const closing = new RegExp(`\`{${fence.length},}$`).exec(afterFence);
    // "```code```" on one line: the code is everything between the fences, with no language.
    if (closing && closing.index > 0) {
      const code = $createCodeNode();
      code.append($createTextNode(afterFence.slice(0, closing.index)));
      rootNode.append(code);
      return [true, startLineIndex];
    }
    const close = new RegExp(`^[ \\t]*\`{${fence.length},}[ \\t]*$`);
    let end = startLineIndex + 1;
    while (end < lines.length && !close.test(lines[end] as string)) end += 1;
    const first = start.slice(startMatch[0].length);
    const body = lines.slice(startLineIndex + 1, end);
    const text = (first.trim() === "" ? body : [first, ...body]).join("\n");
    const code = $createCodeNode(startMatch[2]);
    if (text !== "") code.append($createTextNode(text));
    rootNode.append(code);
    return [true, Math.min(end, lines.length - 1)];
  },
  export: (node, traverseChildren) => {
    const markdown = CODE.export?.(node, traverseChildren);
    if (markdown == null || !$isCodeNode(node)) return markdown ?? null;
    const language = node.getLanguage() ?? "";
    const fence = /^`+/.exec(markdown)?.[0] ?? "```";
    const rest = markdown.slice(fence.length + language.length);
    return fence + language.replace(/[^\w-]/g, "") + rest;
  },
};

/** Quotes; a line that begins with an emoji writes it as a reference, or it would read back as a callout. */
export const QUOTE_BLOCK: ElementTransformer = {
  ...QUOTE,
  export: (node, exportChildren) =>
    QUOTE.export?.(node, exportChildren)?.replace(
      /^> (\p{Extended_Pictographic})/gmu,
      (_line, emoji: string) => `> &#${emoji.codePointAt(0) as number};`,
    ) ?? null,
};
