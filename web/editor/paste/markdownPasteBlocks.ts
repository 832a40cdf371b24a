import { MarkdownReader } from "../markdown/markdownImport";
import { $isLinkNode, type LinkNode } from "@lexical/link";
import {
  $createParagraphNode,
  $getSelection,
  $isElementNode,
  $isLineBreakNode,
  $isParagraphNode,
  $isRootNode,
  $isTextNode,
  $setSelection,
  type ElementNode,
  type LexicalNode,
  type NodeKey,
  type ParagraphNode,
} from "lexical";
import { imageCaption } from "../import/captions";
import { MARKDOWN_TRANSFORMERS } from "../markdown/markdownTransformers";
import {
  $createToggleContentNode,
  $isToggleContentNode,
  $isToggleNode,
  $isToggleTitleNode,
} from "../nodes/ToggleNode";
import { IMAGE_MARKER, imageStep, type RecordedImage } from "./imagesToLinks";

/** A remote image of a paste, standing in the page as a link until it is fetched. */
export interface PastedImage {
  key: NodeKey;
  url: string;
  caption: string;
}

const isBlank = (node: LexicalNode): boolean =>
  $isLineBreakNode(node) || ($isTextNode(node) && node.getTextContent().trim() === "");

function $markedLinks(node: LexicalNode, found: Map<LinkNode, number>): void {
  if ($isLinkNode(node)) {
    const title = node.getTitle() ?? "";
    if (title.startsWith(IMAGE_MARKER)) {
      found.set(node, Number(title.slice(IMAGE_MARKER.length)));
      node.setTitle(null);
    }
  }
  if ($isElementNode(node)) for (const child of node.getChildren()) $markedLinks(child, found);
}

// Paragraphs where an image block may stand: top level, and inside toggles at any depth.
function $mediaParagraphs(container: ElementNode): ParagraphNode[] {
  return container.getChildren().flatMap((child) => {
    if ($isParagraphNode(child)) return [child];
    if ($isToggleNode(child) || $isToggleContentNode(child) || $isToggleTitleNode(child)) {
      return $mediaParagraphs(child);
    }
    return [];
  });
}

function $trimBlankEdges(paragraph: ParagraphNode): void {
  for (
    let first = paragraph.getFirstChild();
    first && isBlank(first);
    first = paragraph.getFirstChild()
  ) {
    first.remove();
  }
  for (
    let last = paragraph.getLastChild();
    last && isBlank(last);
    last = paragraph.getLastChild()
  ) {
    last.remove();
  }
}

function $splitOutLinks(paragraph: ParagraphNode, marked: ReadonlyMap<LinkNode, number>): void {
  const links = paragraph
    .getChildren()
    .filter((child): child is LinkNode => marked.has(child as LinkNode));
  if (links.length === 0) return;
  const others = paragraph.getChildren().filter((child) => !links.includes(child as LinkNode));
  if (links.length === 1 && others.every(isBlank)) {
    for (const other of others) other.remove();
    return;
  }
  let after: LexicalNode = paragraph;
  for (const link of links) {
    const holder = $createParagraphNode().setDirection(paragraph.getDirection());
    after.insertAfter(holder);
    holder.append(link);
    after = holder;
  }
  if (paragraph.getChildren().every(isBlank)) {
    paragraph.remove();
    return;
  }
  // Taking a link out of "a ![x](u) b" leaves "a  b"; one of the two spaces goes.
  for (const child of paragraph.getChildren()) {
    const previous = child.getPreviousSibling();
    if ($isTextNode(child) && $isTextNode(previous) && previous.getTextContent().endsWith(" ")) {
      const text = child.getTextContent();
      if (text.startsWith(" ")) child.setTextContent(text.slice(1));
    }
  }
  $trimBlankEdges(paragraph);
}

/** Pasted Markdown being read into blocks, all at once or a stretch at a time. */
export interface PastedMarkdown {
  reader: MarkdownReader;
  recorded: RecordedImage[];
}

/** Starts reading pasted Markdown; with `remoteImages`, its remote images are recorded to fetch. */
export function readPastedMarkdown(
  text: string,
  options: { remoteImages?: boolean } = {},
): PastedMarkdown {
  const normalised = text.replace(/\r\n?/g, "\n");
  const { markdown, images: recorded } = imageStep(normalised, options.remoteImages ?? false);
  return { reader: new MarkdownReader(markdown, MARKDOWN_TRANSFORMERS), recorded };
}

/**
 * The blocks of the next stretch of pasted Markdown (of at least `minLines` lines; the rest
 * without it) and the remote images standing in them as links.
 */
export function $nextPastedBlocks(
  pasted: PastedMarkdown,
  minLines?: number,
): { nodes: LexicalNode[]; images: PastedImage[] } {
  const { reader, recorded } = pasted;
  // Built off-page so that neither the page nor the caret moves before insertion. A copy is kept:
  // the framework may move the points of the live selection while the tree changes.
  const selection = $getSelection()?.clone() ?? null;
  // Without a selection the framework need not find each removed node's place among its
  // siblings, which would make converting a long text grow with its square.
  $setSelection(null);
  const holder = $createToggleContentNode();
  reader.$readInto(holder, minLines);
  $setSelection(selection);
  if (recorded.length === 0) return { nodes: holder.getChildren(), images: [] };

  const marked = new Map<LinkNode, number>();
  $markedLinks(holder, marked);
  for (const paragraph of $mediaParagraphs(holder)) $splitOutLinks(paragraph, marked);
  const images = [...marked].flatMap(([link, index]) => {
    const image = recorded[index];
    return image
      ? [{ key: link.getKey(), url: image.url, caption: imageCaption(image.alt, image.url) }]
      : [];
  });
  return { nodes: holder.getChildren(), images };
}

/** The blocks of pasted Markdown and, when asked for, the remote images standing in it as links. */
export function $markdownPasteBlocks(
  text: string,
  options: { remoteImages?: boolean } = {},
): { nodes: LexicalNode[]; images: PastedImage[] } {
  return $nextPastedBlocks(readPastedMarkdown(text, options));
}

/** The blocks of pasted Markdown, image references left as links. */
export function $markdownPasteNodes(text: string): LexicalNode[] {
  return $markdownPasteBlocks(text).nodes;
}

/** True for a paragraph that an image block may replace: one in the page or in a toggle body. */
export function $canHoldMedia(node: LexicalNode | null): node is ParagraphNode {
  if (!$isParagraphNode(node)) return false;
  const parent = node.getParent();
  return $isRootNode(parent) || $isToggleContentNode(parent);
}
