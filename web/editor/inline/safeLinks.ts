import { $isAutoLinkNode, LinkNode } from "@lexical/link";
import type { LexicalEditor } from "lexical";
import { safeLinkAddress } from "../export/safeAddresses";

/**
 * Keeps a link only while its address is one the app may open (http, https, mailto, tel or an in-app
 * page); any other link, such as a `data:` or `javascript:` address pasted as HTML or stored by an
 * older client, becomes its plain text. Returns the cleanup.
 */
export function registerSafeLinks(editor: LexicalEditor): () => void {
  return editor.registerNodeTransform(LinkNode, (link) => {
    if ($isAutoLinkNode(link) || safeLinkAddress(link.getURL().trim()) !== null) return;
    for (const child of link.getChildren()) link.insertBefore(child);
    link.remove();
  });
}
