import { CodeHighlightNode, CodeNode } from "@lexical/code";
import { HorizontalRuleNode } from "@lexical/extension";
import { AutoLinkNode, LinkNode } from "@lexical/link";
import { ListItemNode, ListNode } from "@lexical/list";
import { HeadingNode, QuoteNode } from "@lexical/rich-text";
import { TableCellNode, TableNode, TableRowNode } from "@lexical/table";
import type { Klass, LexicalNode } from "lexical";
import { CalloutNode } from "./CalloutNode";
import { GalleryNode } from "./GalleryNode";
import { LinkPreviewNode } from "./LinkPreviewNode";
import { MEDIA_NODES } from "./MediaNode";
import { MentionNode } from "./MentionNode";
import { ToggleContentNode, ToggleNode, ToggleTitleNode } from "./ToggleNode";

/** Every node class a page editor registers, in this order. */
export const EDITOR_NODES: readonly Klass<LexicalNode>[] = [
  HeadingNode,
  QuoteNode,
  ListNode,
  ListItemNode,
  CodeNode,
  CodeHighlightNode,
  LinkNode,
  AutoLinkNode,
  HorizontalRuleNode,
  ToggleNode,
  ToggleTitleNode,
  ToggleContentNode,
  CalloutNode,
  LinkPreviewNode,
  ...MEDIA_NODES,
  GalleryNode,
  MentionNode,
  TableNode,
  TableRowNode,
  TableCellNode,
];
