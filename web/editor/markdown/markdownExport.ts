import type {
  ElementTransformer,
  MultilineElementTransformer,
  TextFormatTransformer,
  TextMatchTransformer,
  Transformer,
} from "@lexical/markdown";
import { $isLinkNode } from "@lexical/link";
import {
  $getRoot,
  $isDecoratorNode,
  $isElementNode,
  $isLineBreakNode,
  $isParagraphNode,
  $isTextNode,
  type ElementNode,
  type LexicalNode,
  type TextFormatType,
  type TextNode,
} from "lexical";
import { codeSpan, escapeLineEdges, escapeMarkdownText, HARD_BREAK } from "./escapeMarkdown";

interface Tag {
  format: TextFormatType;
  tag: string;
}

interface Prepared {
  blocks: (ElementTransformer | MultilineElementTransformer)[];
  formats: Tag[];
  matches: TextMatchTransformer[];
}

const prepared = new WeakMap<readonly Transformer[], Prepared>();

function prepare(transformers: readonly Transformer[]): Prepared {
  const known = prepared.get(transformers);
  if (known) return known;
  const of = <T extends Transformer>(type: string) =>
    transformers.filter((t): t is T => t.type === type);
  const formats = of<TextFormatTransformer>("text-format")
    // Code spans are written around the escaped text itself, innermost of all.
    .filter((t) => t.format.length === 1 && t.format[0] !== "code")
    .map((t) => ({ format: t.format[0] as TextFormatType, tag: t.tag }));
  const made: Prepared = {
    blocks: [
      ...of<MultilineElementTransformer>("multiline-element"),
      ...of<ElementTransformer>("element"),
    ],
    formats,
    matches: of<TextMatchTransformer>("text-match"),
  };
  prepared.set(transformers, made);
  return made;
}

const EMPTY_LINE_RE = /^\s{0,3}$/;
const HTML_BLOCK_END_RE = /(?:^|\n)<\/details>$/;

/** A paragraph without content, or holding only a few spaces: it stands as an empty line. */
export function isEmptyParagraph(node: LexicalNode | null | undefined): boolean {
  if (!$isParagraphNode(node)) return false;
  const first = node.getFirstChild();
  return (
    first === null ||
    (node.getChildrenSize() === 1 &&
      $isTextNode(first) &&
      EMPTY_LINE_RE.test(first.getTextContent()))
  );
}

const hasFormat = (node: LexicalNode | null, format: TextFormatType): boolean =>
  $isTextNode(node) && node.hasFormat(format);

const textSibling = (node: TextNode, backward: boolean): TextNode | null => {
  const sibling = backward ? node.getPreviousSibling() : node.getNextSibling();
  return $isTextNode(sibling) ? sibling : null;
};

// How many texts in a row, from this one on, carry a format.
function runLength(node: TextNode, format: TextFormatType): number {
  let count = 0;
  for (let text: TextNode | null = node; text && text.hasFormat(format); count += 1) {
    text = textSibling(text, false);
  }
  return count;
}

class InlineWriter {
  constructor(private readonly prepared: Prepared) {}

  children(node: ElementNode, unclosed: Tag[] = [], unclosable: Tag[] = []): string {
    const out: string[] = [];
    for (const child of node.getChildren()) out.push(this.child(child, unclosed, unclosable));
    return out.join("");
  }

  private child(child: LexicalNode, unclosed: Tag[], unclosable: Tag[]): string {
    for (const transformer of this.prepared.matches) {
      const result = transformer.export?.(
        child,
        // Tags opened outside a link must not close inside it, or the Markdown would break.
        (parent) => this.children(parent, unclosed, [...unclosable, ...unclosed]),
        (text, content) => this.text(text, content, unclosed, unclosable),
      );
      if (result != null) return result;
    }
    if ($isLineBreakNode(child)) return HARD_BREAK;
    if ($isTextNode(child)) return this.text(child, child.getTextContent(), unclosed, unclosable);
    if ($isElementNode(child)) return this.children(child, unclosed, unclosable);
    if ($isDecoratorNode(child)) return escapeMarkdownText(child.getTextContent(), false);
    return "";
  }

  // Formats stay open across neighbouring texts that share them: "**a *b***", not "**a*****b***".
  text(node: TextNode, content: string, unclosed: Tag[], unclosable: Tag[]): string {
    let output = node.hasFormat("code")
      ? codeSpan(content)
      : escapeMarkdownText(content, node.getFormat() !== 0);
    let opening = "";
    let closingBefore = "";
    let closingAfter = "";
    const previous = textSibling(node, true);
    const next = textSibling(node, false);
    const applied = new Set<TextFormatType>();
    const opened: Tag[] = [];
    for (const { format, tag } of this.prepared.formats) {
      if (!node.hasFormat(format) || applied.has(format)) continue;
      applied.add(format);
      if (!hasFormat(previous, format) || !unclosed.some((open) => open.tag === tag)) {
        opened.push({ format, tag });
      }
    }
    // The format that runs on furthest opens first, so that it closes last: "***a** b*".
    const reach = new Map(opened.map(({ format }) => [format, runLength(node, format)]));
    opened.sort((a, b) => (reach.get(b.format) as number) - (reach.get(a.format) as number));
    for (const tag of opened) {
      unclosed.push(tag);
      opening += tag.tag;
    }
    for (let index = 0; index < unclosed.length; index += 1) {
      const own = hasFormat(node, (unclosed[index] as Tag).format);
      const nextHas = hasFormat(next, (unclosed[index] as Tag).format);
      if (own && nextHas) continue;
      const pending = [...unclosed];
      while (pending.length > index) {
        const tag = pending.pop();
        if (tag && unclosable.some((kept) => kept.tag === tag.tag)) continue;
        if (tag && !own) closingBefore += tag.tag;
        else if (tag && !nextHas) closingAfter += tag.tag;
        unclosed.pop();
      }
      break;
    }
    // "!" right before a link would make the link an image.
    if (closingAfter === "" && output.endsWith("!") && $isLinkNode(node.getNextSibling())) {
      output = `${output.slice(0, -1)}\\!`;
    }
    output = opening + output + closingAfter;
    return closingBefore + output;
  }
}

/**
 * The Markdown of a container's blocks (the root by default) with the forms of `transformers`.
 * Text is escaped so that it reads back as the same text. Blocks are separated by a blank line,
 * or by one line feed with `preserveNewLines`, where empty paragraphs stand as empty lines.
 */
export function $exportMarkdown(
  transformers: readonly Transformer[],
  node?: ElementNode,
  preserveNewLines = false,
): string {
  const ready = prepare(transformers);
  const writer = new InlineWriter(ready);
  const exportChildren = (element: ElementNode) => escapeLineEdges(writer.children(element), false);
  const children = (node ?? $getRoot()).getChildren();
  const output: string[] = [];
  let afterHtml = false;
  children.forEach((child, index) => {
    const result = exportBlock(child, ready, writer, exportChildren);
    if (result == null) return;
    // An HTML block (a toggle's closing tag) runs on to the next blank line, and a renderer that
    // allows HTML would take whatever follows it as HTML, escapes and all: a blank line ends it.
    const separated =
      afterHtml ||
      (!preserveNewLines &&
        index > 0 &&
        !isEmptyParagraph(child) &&
        !isEmptyParagraph(children[index - 1]));
    output.push(separated ? `\n${result}` : result);
    afterHtml = preserveNewLines && HTML_BLOCK_END_RE.test(result);
  });
  return output.join("\n");
}

function exportBlock(
  node: LexicalNode,
  ready: Prepared,
  writer: InlineWriter,
  exportChildren: (element: ElementNode) => string,
): string | null {
  for (const transformer of ready.blocks) {
    const result = transformer.export?.(node, exportChildren);
    if (result != null) return result;
  }
  // A block without a form of its own (a paragraph) must not read back as one that has.
  if ($isElementNode(node)) return escapeLineEdges(writer.children(node), true);
  if ($isDecoratorNode(node))
    return escapeLineEdges(escapeMarkdownText(node.getTextContent(), false), true);
  return null;
}
