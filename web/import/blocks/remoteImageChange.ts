import { $isLinkNode } from "@lexical/link";
import {
  $getRoot,
  $isParagraphNode,
  $isTextNode,
  type ElementNode,
  type LexicalNode,
} from "lexical";
import * as Y from "yjs";
import type { PlacedImage } from "../../editor/import/importMediaJob";
import { loadPageEditor } from "../../editor/export/loadPageEditor";
import { $createMediaNode } from "../../editor/nodes/MediaNode";
import { deriveText } from "../../editor/page-doc/derivedText";
import type { PageChange } from "../../workspace/pageOperations";

const CONTAINERS = new Set(["pgw-toggle", "pgw-toggle-content"]);

function $paragraphsIn(node: ElementNode, out: LexicalNode[]): void {
  for (const child of node.getChildren()) {
    if ($isParagraphNode(child)) out.push(child);
    else if (CONTAINERS.has(child.getType())) $paragraphsIn(child as ElementNode, out);
  }
}

/**
 * Replaces the link paragraphs of web images that were fetched meanwhile by image blocks: a
 * paragraph holding only a link whose text is the image's caption (or its address). Answers the
 * change since the stored state, with the page's new text forms, or null when nothing changed.
 */
export async function buildRemoteImageChange(
  state: Uint8Array,
  images: readonly PlacedImage[],
): Promise<PageChange | null> {
  if (images.length === 0) return null;
  const { editor, doc, dispose } = await loadPageEditor(state);
  try {
    const before = Y.encodeStateVector(doc);
    let replaced = 0;
    editor.update(
      () => {
        const paragraphs: LexicalNode[] = [];
        $paragraphsIn($getRoot(), paragraphs);
        for (const paragraph of paragraphs as ElementNode[]) {
          const only = paragraph.getChildren();
          const link = only[0];
          if (only.length !== 1 || !$isLinkNode(link)) continue;
          if (!link.getChildren().every($isTextNode)) continue;
          const text = link.getTextContent();
          const url = link.getURL();
          const image = images.find(
            (candidate) => candidate.url === url && (candidate.caption || candidate.url) === text,
          );
          if (!image) continue;
          paragraph.replace(
            $createMediaNode("image", {
              mediaId: image.mediaId,
              caption: image.caption,
              ...(image.name ? { name: image.name } : {}),
              ...(image.mime ? { mime: image.mime } : {}),
              ...(image.size ? { size: image.size } : {}),
            }),
          );
          replaced += 1;
        }
      },
      { discrete: true },
    );
    if (replaced === 0) return null;
    return { update: Y.encodeStateAsUpdate(doc, before), ...deriveText(editor) };
  } finally {
    dispose();
  }
}

/** The bytes of an imported file as a typed blob for the upload queue; nothing to release. */
export function importMediaSource(
  _id: string,
  bytes: Uint8Array,
  type: string,
): Promise<{ source: Blob; release: () => void }> {
  return Promise.resolve({ source: new Blob([bytes as BlobPart], { type }), release: () => {} });
}
