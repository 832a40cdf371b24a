import { $createLinkNode } from "@lexical/link";
import { $createParagraphNode, $createTextNode, type LexicalNode } from "lexical";
import { $createLinkPreviewNode } from "../editor/nodes/LinkPreviewNode";
import { $createMediaNode, type MediaFields } from "../editor/nodes/MediaNode";
import { $setInboxMark, type InboxMark } from "../workspace/inbox/inboxMarks";
import { findUrls } from "./captureLinks";
import type { PlannedBlock } from "./sharedContent";

/** A voice memo's audio, as the recorder hands it over. */
export interface VoiceMemo {
  mediaId: string;
  name: string;
  mime: string;
  size: number;
}

function mediaFields(fields: VoiceMemo): Partial<MediaFields> {
  const { mediaId, name, mime, size } = fields;
  return size > 0 ? { mediaId, name, mime, size } : { mediaId, name, mime };
}

function $paragraph(text: string): LexicalNode {
  const paragraph = $createParagraphNode();
  let at = 0;
  for (const link of findUrls(text)) {
    if (link.start > at) paragraph.append($createTextNode(text.slice(at, link.start)));
    paragraph.append(
      $createLinkNode(link.url).append($createTextNode(text.slice(link.start, link.end))),
    );
    at = link.end;
  }
  if (at < text.length) paragraph.append($createTextNode(text.slice(at)));
  return paragraph;
}

/** Editor nodes of planned blocks; a paragraph follows when the last block is not one. */
export function $captureNodes(blocks: readonly PlannedBlock[]): LexicalNode[] {
  const nodes = blocks.map((block): LexicalNode => {
    if (block.type === "paragraph") return $paragraph(block.text);
    if (block.type === "link") return $createLinkPreviewNode(block.url);
    return $createMediaNode(block.kind, mediaFields(block));
  });
  if (blocks.length > 0 && blocks[blocks.length - 1]?.type !== "paragraph")
    nodes.push($createParagraphNode());
  return nodes;
}

/** The nodes of a new inbox item, its mark on the first. */
export function $inboxItemNodes(
  mark: InboxMark,
  input: { voice: VoiceMemo } | { blocks?: readonly PlannedBlock[] },
): LexicalNode[] {
  const nodes =
    "voice" in input
      ? [$createMediaNode("audio", mediaFields(input.voice)), $createParagraphNode()]
      : $captureNodes(input.blocks ?? []);
  if (nodes.length === 0) nodes.push($createParagraphNode());
  $setInboxMark(nodes[0] as LexicalNode, mark);
  return nodes;
}
