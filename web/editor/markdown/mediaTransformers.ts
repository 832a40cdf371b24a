import type { ElementTransformer } from "@lexical/markdown";
import type { LexicalNode } from "lexical";
import {
  GALLERY_MARKDOWN_RE,
  MEDIA_MARKDOWN_RE,
  mediaMarkdown,
  parseMediaRefs,
} from "../media-rules/mediaText";
import { previewURL } from "../../ui/links/previewURL";
import { escapeLineEdges, escapeMarkdownText } from "./escapeMarkdown";
import { $createGalleryNode, $isGalleryNode, GALLERY_MAX, GalleryNode } from "../nodes/GalleryNode";
import {
  $createLinkPreviewNode,
  $isLinkPreviewNode,
  LinkPreviewNode,
} from "../nodes/LinkPreviewNode";
import { $createMediaNode, $isMediaNode, MEDIA_NODES } from "../nodes/MediaNode";

function $placeInOrder(first: LexicalNode, rest: LexicalNode[]): void {
  rest.reduce((previous, node) => previous.insertAfter(node), first);
}

/** A line of image references: galleries of up to nine (a lone leftover is an image). */
export const GALLERY: ElementTransformer = {
  type: "element",
  dependencies: [GalleryNode, ...MEDIA_NODES],
  regExp: GALLERY_MARKDOWN_RE,
  export: (node) =>
    $isGalleryNode(node)
      ? node
          .getImages()
          .map((image) => mediaMarkdown("image", image.mediaId, image.caption ?? ""))
          .join(" ")
      : null,
  replace: (parent, _children, match) => {
    const images = parseMediaRefs(match[0] ?? "").map(({ mediaId, caption }) =>
      caption ? { mediaId, caption } : { mediaId },
    );
    const nodes: LexicalNode[] = [];
    for (let start = 0; start < images.length; start += GALLERY_MAX) {
      const run = images.slice(start, start + GALLERY_MAX);
      nodes.push(run.length === 1 ? $createMediaNode("image", run[0]) : $createGalleryNode(run));
    }
    const [first, ...rest] = nodes;
    if (!first) return false;
    parent.replace(first);
    $placeInOrder(first, rest);
  },
};

/** One media reference alone on its line. */
export const MEDIA: ElementTransformer = {
  type: "element",
  dependencies: [...MEDIA_NODES],
  regExp: MEDIA_MARKDOWN_RE,
  export: (node) => {
    if (!$isMediaNode(node)) return null;
    const { mediaId, caption, name } = node.getFields();
    return mediaMarkdown(node.getKind(), mediaId, caption, name);
  },
  replace: (parent, _children, match) => {
    const [ref] = parseMediaRefs(match[0] ?? "");
    if (!ref) return false;
    const fields = ref.name
      ? { mediaId: ref.mediaId, caption: ref.caption, name: ref.name }
      : { mediaId: ref.mediaId, caption: ref.caption };
    parent.replace($createMediaNode(ref.kind, fields));
  },
};

/** A bare http(s) link alone on its line. */
export const LINK_PREVIEW: ElementTransformer = {
  type: "element",
  dependencies: [LinkPreviewNode],
  regExp: /^https?:\/\/\S+$/i,
  export: (node) => {
    if (!$isLinkPreviewNode(node)) return null;
    // Written in its normal form, which encodes quotes, brackets and white space, so that no
    // address can close the line early or carry a tag into a renderer that allows HTML; one that
    // is no previewable address at all is written as text.
    const url = previewURL(node.getURL());
    return url === null
      ? escapeLineEdges(escapeMarkdownText(node.getURL().replace(/\s+/g, " "), false), true)
      : url.replace(/['\\`]/g, (char) => `%${char.charCodeAt(0).toString(16).toUpperCase()}`);
  },
  replace: (parent, _children, match, isImport) => {
    const url = match[0] ?? "";
    if (!isImport || previewURL(url) === null) return false;
    parent.replace($createLinkPreviewNode(url));
  },
};
