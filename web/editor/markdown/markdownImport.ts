import type {
  ElementTransformer,
  MultilineElementTransformer,
  TextFormatTransformer,
  Transformer,
} from "@lexical/markdown";
import { $createLinkNode } from "@lexical/link";
import { $isListItemNode, $isListNode, type ListItemNode } from "@lexical/list";
import { $isQuoteNode } from "@lexical/rich-text";
import { $findMatchingParent } from "@lexical/utils";
import {
  $createLineBreakNode,
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  $getSelection,
  $isParagraphNode,
  type ElementNode,
  type LexicalNode,
  type TextFormatType,
  type TextNode,
} from "lexical";
import { mayHoldInlineMarkup, parseInline, type InlineSyntax } from "./inlineMarkdown";
import { isMarkdownLink, markdownLinkAllowed } from "./linkTransformer";
import { isEmptyParagraph } from "./markdownExport";

/** Deepest list nesting an import builds; deeper items join the deepest level. */
export const MAX_LIST_LEVEL = 16;

interface Prepared {
  elements: ElementTransformer[];
  multiline: MultilineElementTransformer[];
  syntax: InlineSyntax;
}

const prepared = new WeakMap<readonly Transformer[], Prepared>();

function prepare(transformers: readonly Transformer[]): Prepared {
  const known = prepared.get(transformers);
  if (known) return known;
  const tags = new Map<string, readonly TextFormatType[]>();
  for (const transformer of transformers) {
    if (transformer.type === "text-format") {
      const { tag, format } = transformer as TextFormatTransformer;
      if (!tags.has(tag)) tags.set(tag, format);
    }
  }
  const made: Prepared = {
    elements: transformers.filter((t): t is ElementTransformer => t.type === "element"),
    multiline: transformers.filter(
      (t): t is MultilineElementTransformer => t.type === "multiline-element",
    ),
    syntax: { tags, links: transformers.some(isMarkdownLink), allowLink: markdownLinkAllowed },
  };
  prepared.set(transformers, made);
  return made;
}

const LIST_LINE_RE = /^([ \t]*)(?:[-*+]|\d{1,9}[.)]|\[[ xX]?\])[ \t]/;

// An odd run of backslashes at the end: the last one is a hard line break, not an escape.
function endsWithBreakMark(line: string): boolean {
  let count = 0;
  while (line[line.length - 1 - count] === "\\") count += 1;
  return count % 2 === 1;
}

// Trailing white space goes, except the one space that makes an empty heading or list item.
function trimLineEnd(line: string, elements: readonly ElementTransformer[]): string {
  const trimmed = line.trimEnd();
  if (trimmed === line) return line;
  const spaced = `${trimmed} `;
  const emptyBlock = elements.some(
    ({ regExp }) => regExp.exec(spaced)?.[0].length === spaced.length,
  );
  return emptyBlock ? spaced : trimmed;
}

/**
 * Nesting of list lines by their indentation relative to the items above them, so lists nested
 * by two spaces nest like lists nested by four. Rewrites a list line's indentation to the
 * four spaces per level that the list forms read.
 */
class ListIndents {
  private stack: number[] = [];
  reset(): void {
    this.stack = [];
  }
  line(text: string): string {
    const match = LIST_LINE_RE.exec(text);
    if (!match) return text;
    const indent = (match[1] as string).replace(/\t/g, "    ").length;
    while (this.stack.length > 0 && (this.stack[this.stack.length - 1] as number) > indent - 2) {
      this.stack.pop();
    }
    const level = Math.min(this.stack.length, MAX_LIST_LEVEL);
    this.stack.push(indent);
    return "    ".repeat(level) + text.slice((match[1] as string).length);
  }
}

function $importMultiline(
  lines: string[],
  start: number,
  transformers: readonly MultilineElementTransformer[],
  root: ElementNode,
): number | null {
  const line = lines[start] as string;
  for (const transformer of transformers) {
    const { handleImportAfterStartMatch, regExpEnd, regExpStart, replace } = transformer;
    const startMatch = line.match(regExpStart);
    if (!startMatch) continue;
    if (handleImportAfterStartMatch) {
      const result = handleImportAfterStartMatch({
        lines,
        rootNode: root,
        startLineIndex: start,
        startMatch,
        transformer,
      });
      if (result === null) continue;
      if (result) return result[1];
    }
    const endRe = regExpEnd && "regExp" in regExpEnd ? regExpEnd.regExp : regExpEnd;
    const optional = regExpEnd && "optional" in regExpEnd ? regExpEnd.optional : !regExpEnd;
    for (let end = start; end < lines.length; end += 1) {
      const endMatch = endRe ? (lines[end] as string).match(endRe) : null;
      if (!endMatch && !(optional && end === lines.length - 1)) continue;
      if (endMatch && end === start && endMatch.index === startMatch.index) continue;
      const between =
        endMatch && end === start
          ? [line.slice(startMatch[0].length, -endMatch[0].length)]
          : lines.slice(start, end + 1).map((text, offset) => {
              if (offset === 0) return text.slice(startMatch[0].length);
              if (start + offset === end && endMatch) return text.slice(0, -endMatch[0].length);
              return text;
            });
      if (replace(root, null, startMatch, endMatch, between, true) !== false) return end;
      break;
    }
  }
  return null;
}

/** Replaces a text node holding inline Markdown with the formatted texts and links it stands for. */
export function $replaceWithInline(placeholder: TextNode, syntax: InlineSyntax): void {
  const text = placeholder.getTextContent();
  if (!mayHoldInlineMarkup(text)) return;
  const segments = parseInline(text, syntax);
  const only = segments[0];
  if (segments.length === 1 && only && only.formats.length === 0 && !only.link) {
    placeholder.setTextContent(only.text);
    return;
  }
  // Built apart and put in with one splice each: inserting one by one costs a walk per node.
  const nodes: LexicalNode[] = [];
  let link: { url: string; title: string | null } | undefined;
  let linkChildren: LexicalNode[] = [];
  const closeLink = () => {
    if (!link) return;
    const holder = $createLinkNode(link.url, { title: link.title });
    holder.splice(0, 0, linkChildren);
    nodes.push(holder);
    linkChildren = [];
  };
  for (const segment of segments) {
    const node = $createTextNode(segment.text);
    for (const format of segment.formats) node.toggleFormat(format);
    if (segment.link !== link) closeLink();
    link = segment.link;
    (link ? linkChildren : nodes).push(node);
  }
  closeLink();
  placeholder.getParentOrThrow().splice(placeholder.getIndexWithinParent(), 1, nodes);
}

// The block a following plain line continues: a paragraph, a quote or the last list item.
function continuedBlock(previous: LexicalNode | null): ElementNode | null {
  let target: ElementNode | null = null;
  if ($isParagraphNode(previous) || $isQuoteNode(previous)) target = previous;
  else if ($isListNode(previous)) {
    const last = previous.getLastDescendant();
    target = last ? $findMatchingParent(last, $isListItemNode) : null;
  }
  return target && target.getTextContentSize() > 0 ? (target as ElementNode | ListItemNode) : null;
}

/**
 * True when a line of Markdown reads back as a paragraph holding exactly its own text, so that
 * callers with many small texts (table cells) can skip building them through an import.
 */
export function isPlainMarkdownLine(line: string, transformers: readonly Transformer[]): boolean {
  const { elements, multiline } = prepare(transformers);
  return (
    !mayHoldInlineMarkup(line) &&
    !LIST_LINE_RE.test(line) &&
    !multiline.some((transformer) => transformer.regExpStart.test(line)) &&
    !elements.some((transformer) => transformer.regExp.test(line))
  );
}

/**
 * Reads the blocks of a Markdown text with the block forms of `transformers` and a linear reader
 * for inline markup, all at once or a stretch at a time. Without `preserveNewLines`, the lines of
 * a wrapped paragraph make one paragraph and empty paragraphs are dropped; in both modes a line
 * ending in a backslash (or, without `preserveNewLines`, two spaces) continues after a line break.
 */
export class MarkdownReader {
  private readonly lines: string[];
  private readonly prepared: Prepared;
  private readonly indents = new ListIndents();
  private index = 0;
  private breakBefore = false;
  private readAny = false;

  constructor(
    markdown: string,
    transformers: readonly Transformer[],
    private readonly preserveNewLines = false,
  ) {
    this.lines = markdown.split("\n");
    this.prepared = prepare(transformers);
  }

  /** How many lines the text has. */
  get lineCount(): number {
    return this.lines.length;
  }

  /** True once every line has been read. */
  get done(): boolean {
    return this.index >= this.lines.length;
  }

  /** The share of the lines read so far, from 0 to 1. */
  get progress(): number {
    return this.lines.length === 0 ? 1 : this.index / this.lines.length;
  }

  /**
   * Builds the next lines into `root`, which it empties first. With `minLines`, it stops after at
   * least that many lines, at a blank line where nothing that follows can join what came before,
   * so that reading on into another holder builds the same blocks as reading on into this one.
   */
  $readInto(root: ElementNode, minLines = Infinity): void {
    const { elements, multiline, syntax } = this.prepared;
    const { lines, preserveNewLines, indents } = this;
    root.clear();
    const first = !this.readAny;
    this.readAny = true;
    const start = this.index;
    while (this.index < lines.length) {
      const index = this.index;
      const end = $importMultiline(lines, index, multiline, root);
      if (end !== null) {
        this.index = end + 1;
        this.breakBefore = false;
        indents.reset();
        continue;
      }
      const written = lines[index] as string;
      let line = written;
      const nextBlank = (lines[index + 1] ?? "").trim() === "";
      let breakAfter = false;
      if (!nextBlank && endsWithBreakMark(line)) {
        line = line.slice(0, -1);
        breakAfter = true;
      } else if (!preserveNewLines && !nextBlank && line.endsWith("  ")) {
        breakAfter = true;
      }
      if (!preserveNewLines) line = trimLineEnd(line, elements);
      if (LIST_LINE_RE.test(line)) line = indents.line(line);
      // A blank line keeps a list going: the item after it still nests under the one above.
      else if (line.trim() !== "") indents.reset();
      $importLine(line, root, elements, syntax, preserveNewLines, this.breakBefore);
      this.breakBefore = breakAfter;
      this.index = index + 1;
      if (this.index - start >= minLines && this.mayStopAfter(written, root)) break;
    }
    if (!preserveNewLines) {
      for (const child of root.getChildren()) {
        if (isEmptyParagraph(child) && root.getChildrenSize() > 1) child.remove();
      }
      // Blank lines after the last block of an earlier stretch leave nothing behind either.
      const only = root.getFirstChild();
      if (!first && only && isEmptyParagraph(only)) only.remove();
    }
  }

  // After a blank line nothing continues the block above it: a paragraph, quote, list or callout
  // only takes in a following line when it is the very last block. Multiline blocks (fences,
  // tables, toggles) were read whole. The block above must hold something, so that dropping
  // empty paragraphs treats each stretch as it would the whole text.
  private mayStopAfter(written: string, root: ElementNode): boolean {
    if (written.trim() !== "") return false;
    const above = root.getLastChild()?.getPreviousSibling() ?? null;
    return above !== null && !isEmptyParagraph(above);
  }
}

/**
 * Builds the blocks of a Markdown text into `node` (the root by default) as a `MarkdownReader`
 * reads them.
 */
export function $importMarkdown(
  markdown: string,
  transformers: readonly Transformer[],
  node?: ElementNode,
  preserveNewLines = false,
): void {
  const root = node ?? $getRoot();
  new MarkdownReader(markdown, transformers, preserveNewLines).$readInto(root);
  // A holder off the page keeps its hands off the selection, which the caller restores.
  if (!node && $getSelection() !== null) root.selectStart();
}

function isUnder(node: LexicalNode, root: ElementNode): boolean {
  for (let parent = node.getParent(); parent; parent = parent.getParent()) {
    if (parent.is(root)) return true;
  }
  return false;
}

function $importLine(
  line: string,
  root: ElementNode,
  elements: readonly ElementTransformer[],
  syntax: InlineSyntax,
  preserveNewLines: boolean,
  breakBefore: boolean,
): void {
  const placeholder = $createTextNode(line);
  const paragraph = $createParagraphNode();
  paragraph.append(placeholder);
  root.append(paragraph);
  let matched = false;
  for (const { regExp, replace } of elements) {
    const match = line.match(regExp);
    if (!match) continue;
    placeholder.setTextContent(line.slice(match[0].length));
    if (replace(paragraph, [placeholder], match, true) !== false) {
      matched = true;
      break;
    }
  }
  if (!matched) placeholder.setTextContent(line);
  const target =
    !matched && line !== "" && (breakBefore || !preserveNewLines)
      ? continuedBlock(paragraph.getPreviousSibling())
      : null;
  // Indentation only lines a paragraph's lines up; kept only where the lines stand as written.
  if (target || (!matched && !preserveNewLines)) placeholder.setTextContent(line.trimStart());
  // The import may build into a holder outside the page, so "still placed" means "under root".
  if (isUnder(placeholder, root)) $replaceWithInline(placeholder, syntax);
  if (!target || !paragraph.getParent()?.is(root)) return;
  const separator = breakBefore ? $createLineBreakNode() : $createTextNode(" ");
  target.splice(target.getChildrenSize(), 0, [separator, ...paragraph.getChildren()]);
  paragraph.remove();
}
