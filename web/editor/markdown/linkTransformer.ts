import {
  LINK as FRAMEWORK_LINK,
  type TextMatchTransformer,
  type Transformer,
} from "@lexical/markdown";
import { $isAutoLinkNode, $isLinkNode } from "@lexical/link";
import { safeLinkAddress } from "../export/safeAddresses";

/** True for an address that Markdown may turn into a link: web, mail, phone and in-app page addresses. */
export function markdownLinkAllowed(url: string): boolean {
  return safeLinkAddress(url) !== null;
}

/** An address with every character that would end or bend a Markdown link written as an escape. */
export function markdownLinkAddress(url: string): string {
  return url.replace(/[ ()<>"\\]/g, (char) => `%${char.charCodeAt(0).toString(16).toUpperCase()}`);
}

function linkTitle(title: string): string {
  return title.replace(/["\\]/g, "\\$&");
}

/**
 * Links as "[text](address)". Only web, mail, phone and in-app page addresses become links, when typed,
 * pasted or imported; a link to any other address is written as its text alone.
 */
export const LINK: TextMatchTransformer = {
  ...FRAMEWORK_LINK,
  importRegExp:
    /(?:\[(.+?)\])(?:\((?:((?:https?:|mailto:|tel:|\/p\/)[^()\s]*)(?:\s"((?:[^"]*\\")*[^"]*)"\s*)?)\))/i,
  regExp:
    /(?:\[([^[\]]*(?:\[[^[\]]*\][^[\]]*)*)\])(?:\((?:((?:https?:|mailto:|tel:|\/p\/)[^()\s]*)(?:\s"((?:[^"]*\\")*[^"]*)"\s*)?)\))$/i,
  export: (node, exportChildren) => {
    if (!$isLinkNode(node) || $isAutoLinkNode(node)) return null;
    const content = exportChildren(node);
    const url = node.getURL();
    if (!markdownLinkAllowed(url)) return content;
    const title = node.getTitle();
    const address = markdownLinkAddress(url);
    return title ? `[${content}](${address} "${linkTitle(title)}")` : `[${content}](${address})`;
  },
};

/** True when a transformer list reads and writes links. */
export function isMarkdownLink(transformer: Transformer): boolean {
  return transformer === LINK;
}
