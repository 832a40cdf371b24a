import { $exportMarkdown } from "../markdown/markdownExport";
import {
  $getRoot,
  $isDecoratorNode,
  $isElementNode,
  type LexicalEditor,
  type LexicalNode,
} from "lexical";
import { gallerySearchText, mediaSearchText } from "../media-rules/mediaText";
import { MARKDOWN_TRANSFORMERS } from "../markdown/markdownTransformers";
import { $isGalleryNode } from "../nodes/GalleryNode";
import { $isMediaNode } from "../nodes/MediaNode";

/** A page's text kept beside it for search, lists and sync. */
export interface DerivedText {
  plainText: string;
  markdown: string;
}

/** The searchable text of a node: blocks apart by blank lines, inline content run together. */
export function $searchText(node: LexicalNode): string {
  if ($isMediaNode(node)) return mediaSearchText(node.getFields());
  if ($isGalleryNode(node)) return gallerySearchText(node.getImages());
  if (!$isElementNode(node)) return node.getTextContent();
  const children = node.getChildren();
  return children
    .map((child, index) => {
      const text = $searchText(child);
      if (index === children.length - 1) return text;
      // Block decorators with words (a link preview's address) are kept apart from the next block
      // too, so search never sees the address glued to the following word.
      const separate =
        ($isElementNode(child) && !child.isInline()) ||
        ($isDecoratorNode(child) && !child.isInline() && text.trim() !== "");
      return separate ? `${text}\n\n` : text;
    })
    .join("");
}

/** The plain text and Markdown of the editor's current page. */
export function deriveText(editor: LexicalEditor): DerivedText {
  return editor.getEditorState().read(() => ({
    plainText: $searchText($getRoot()),
    markdown: $exportMarkdown(MARKDOWN_TRANSFORMERS, undefined, true),
  }));
}
