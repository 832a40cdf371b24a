import {
  $createParagraphNode,
  $getNodeByKey,
  $getRoot,
  $getSelection,
  $isParagraphNode,
  $isRangeSelection,
  type LexicalNode,
} from "lexical";
import {
  $createGalleryNode,
  $isGalleryNode,
  GALLERY_MAX,
  type GalleryImage,
} from "../nodes/GalleryNode";
import { $createMediaNode, type MediaFields, type MediaKind } from "../nodes/MediaNode";

/** The top-level block of a key, or of the caret when no key is given. */
export function $insertionTarget(blockKey: string | null): LexicalNode | null {
  const node = blockKey ? $getNodeByKey(blockKey) : null;
  if (node) return node.getTopLevelElement() ?? (node.getParent() === $getRoot() ? node : null);
  const selection = $getSelection();
  if ($isRangeSelection(selection)) return selection.anchor.getNode().getTopLevelElement();
  return null;
}

const isEmptyParagraph = (node: LexicalNode | null): boolean =>
  $isParagraphNode(node) && node.getTextContentSize() === 0 && node.getChildrenSize() === 0;

/**
 * Puts new blocks in: before an empty paragraph (the caret stays there), else after the target
 * (or at the end of the page) followed by an empty paragraph that takes the caret.
 */
export function $insertBlocks(target: LexicalNode | null, blocks: LexicalNode[]): void {
  if (blocks.length === 0) return;
  if (target && isEmptyParagraph(target)) {
    for (const block of blocks) target.insertBefore(block);
    if ($isParagraphNode(target)) target.selectStart();
    return;
  }
  let last: LexicalNode;
  if (target) {
    target.insertAfter(blocks[0] as LexicalNode);
  } else {
    $getRoot().append(blocks[0] as LexicalNode);
  }
  last = blocks[0] as LexicalNode;
  for (const block of blocks.slice(1)) {
    last.insertAfter(block);
    last = block;
  }
  const after = last.getNextSibling();
  if (isEmptyParagraph(after) && $isParagraphNode(after)) {
    after.selectStart();
    return;
  }
  const paragraph = $createParagraphNode();
  last.insertAfter(paragraph);
  paragraph.selectStart();
}

/** One media block per file, in order; answers the new blocks' keys. */
export function $insertMediaNodes(
  blockKey: string | null,
  items: { kind: MediaKind; fields: Partial<MediaFields> }[],
): string[] {
  const nodes = items.map((item) => $createMediaNode(item.kind, item.fields));
  $insertBlocks($insertionTarget(blockKey), nodes);
  return nodes.map((node) => node.getKey());
}

/** Adds images to a gallery (up to nine in all), or puts a new gallery in. */
export function $addGalleryImages(
  blockKey: string | null,
  images: GalleryImage[],
  galleryKey: string | null,
): void {
  const gallery = galleryKey ? $getNodeByKey(galleryKey) : null;
  if ($isGalleryNode(gallery)) {
    gallery.setImages([...gallery.getImages(), ...images].slice(0, GALLERY_MAX));
    return;
  }
  $insertBlocks($insertionTarget(blockKey), [$createGalleryNode(images.slice(0, GALLERY_MAX))]);
}
