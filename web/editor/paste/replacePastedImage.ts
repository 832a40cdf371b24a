import { $isLinkNode } from "@lexical/link";
import {
  $createParagraphNode,
  $getNodeByKey,
  $getSelection,
  $isParagraphNode,
  $isRangeSelection,
  type NodeKey,
} from "lexical";
import { $createMediaNode } from "../nodes/MediaNode";
import { $canHoldMedia } from "./markdownPasteBlocks";

/** What the host answers after fetching a remote image into the page's media. */
export interface ImageImportResult {
  ok: boolean;
  id?: string;
  filename?: string;
  mime?: string;
  size?: number;
  message?: string;
}

/** A pasted image link waiting for its fetch, as it stood once the paste settled. */
export interface PendingImage {
  key: NodeKey;
  url: string;
  caption: string;
  text: string;
}

/** Puts a fetched image where its link stands, if the link is still there unchanged. */
export function $replacePastedImage(pending: PendingImage, result: ImageImportResult): boolean {
  const link = $getNodeByKey(pending.key);
  if (
    !$isLinkNode(link) ||
    link.getURL() !== pending.url ||
    link.getTextContent() !== pending.text
  ) {
    return false;
  }
  const paragraph = link.getParent();
  if (!$canHoldMedia(paragraph) || !result.id) return false;
  const image = $createMediaNode("image", {
    mediaId: result.id,
    caption: pending.caption,
    ...(result.filename ? { name: result.filename } : {}),
    ...(result.mime ? { mime: result.mime } : {}),
    ...(result.size ? { size: result.size } : {}),
  });
  if (paragraph.getChildrenSize() === 1) {
    const selection = $getSelection();
    const anchor = $isRangeSelection(selection) ? selection.anchor.getNode() : null;
    const caretHere = anchor !== null && (anchor === paragraph || paragraph.isParentOf(anchor));
    paragraph.replace(image);
    if (caretHere) {
      const next = image.getNextSibling();
      if ($isParagraphNode(next)) next.selectStart();
      else image.insertAfter($createParagraphNode()).selectStart();
    }
    return true;
  }
  const first = paragraph.getFirstChild() === link;
  link.remove();
  if (first) paragraph.insertBefore(image);
  else paragraph.insertAfter(image);
  return true;
}

/** The message for image links that stayed links: "1 image link …" or "<n> image links …". */
export function failedImagesMessage(count: number): string {
  const phrase = count === 1 ? "1 image link" : `${count} image links`;
  return `${phrase} could not be fetched and stayed a link.`;
}
