import { $createLinkNode, $isLinkNode, type LinkNode } from "@lexical/link";
import { $createListItemNode, type ListNode } from "@lexical/list";
import { $dfs } from "@lexical/utils";
import {
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  $isTextNode,
  type LexicalNode,
} from "lexical";
import { $getNestedWrapper, $isContentItem } from "../blocks/blockQueries";

/** A page link's URL: the in-app path of the page. */
export const PAGE_LINK_RE = /^\/p\/[0-9a-f-]{36}$/i;

/** The in-app path of a page. */
export function pageLinkUrl(pageId: string): string {
  return `/p/${pageId}`;
}

/** The text of a link to a page with this title. */
export function pageLinkText(title: string): string {
  return title.trim() || "Untitled";
}

/** A link node to a page, holding the page's title as its text. */
export function $createPageLink(url: string, title: string): LinkNode {
  return $createLinkNode(url).append($createTextNode(pageLinkText(title)));
}

/** Puts a page link in a new block before or after a block; returns that block, caret at its end. */
export function $insertPageLinkBlock(
  block: LexicalNode,
  position: "before" | "after",
  url: string,
  title: string,
): LexicalNode {
  const link = $createPageLink(url, title);
  let created: LexicalNode;
  if ($isContentItem(block)) {
    const list = block.getParentOrThrow<ListNode>();
    const item = $createListItemNode(list.getListType() === "check" ? false : undefined);
    created = item.append(link);
    if (position === "before") block.insertBefore(item);
    else ($getNestedWrapper(block) ?? block).insertAfter(item);
  } else {
    created = $createParagraphNode().append(link);
    if (position === "before") block.insertBefore(created);
    else block.insertAfter(created);
  }
  link.selectEnd();
  return created;
}

function pageIdOf(link: LinkNode): string | null {
  const url = link.getURL();
  return link.getType() === "link" && PAGE_LINK_RE.test(url) ? url.slice(3).toLowerCase() : null;
}

function lowerKeys(titles: ReadonlyMap<string, string>): Map<string, string> {
  return new Map([...titles].map(([id, title]) => [id.toLowerCase(), title]));
}

function* $allLinks(): Generator<LinkNode> {
  for (const { node } of $dfs($getRoot())) if ($isLinkNode(node)) yield node;
}

/**
 * Every page link whose page is in the map and whose text no longer matches that page's title;
 * among `links` when given, else the whole page's.
 */
export function $stalePageLinks(
  titles: ReadonlyMap<string, string>,
  links: Iterable<LinkNode> = $allLinks(),
): LinkNode[] {
  const byId = lowerKeys(titles);
  const stale: LinkNode[] = [];
  for (const node of links) {
    const id = pageIdOf(node);
    const title = id === null ? undefined : byId.get(id);
    if (title !== undefined && node.getTextContent() !== pageLinkText(title)) stale.push(node);
  }
  return stale;
}

/** Brings every stale page link (of `links` when given) up to its page's title, keeping its formatting. */
export function $syncPageLinkTitles(
  titles: ReadonlyMap<string, string>,
  links?: Iterable<LinkNode>,
): number {
  const byId = lowerKeys(titles);
  const stale = $stalePageLinks(titles, links);
  for (const link of stale) {
    const text = pageLinkText(byId.get(pageIdOf(link) as string) as string);
    const children = link.getChildren();
    const only = children[0];
    if (children.length === 1 && $isTextNode(only) && only.getType() === "text") {
      only.setTextContent(text);
      continue;
    }
    const styled = children.find($isTextNode);
    const replacement = $createTextNode(text);
    if (styled) replacement.setFormat(styled.getFormat()).setStyle(styled.getStyle());
    link.clear().append(replacement);
  }
  return stale.length;
}
