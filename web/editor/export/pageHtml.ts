import { $isCodeNode } from "@lexical/code";
import { $isHorizontalRuleNode } from "@lexical/extension";
import { $isLinkNode, type LinkNode } from "@lexical/link";
import { $isListItemNode, $isListNode, type ListItemNode } from "@lexical/list";
import { $isHeadingNode, $isQuoteNode } from "@lexical/rich-text";
import {
  $isTableCellNode,
  $isTableNode,
  $isTableRowNode,
  TableCellHeaderStates,
  type TableCellNode,
  type TableNode,
} from "@lexical/table";
import {
  $getRoot,
  $isElementNode,
  $isLineBreakNode,
  $isParagraphNode,
  $isTabNode,
  $isTextNode,
  type ElementNode,
  type LexicalNode,
  type TextFormatType,
  type TextNode,
} from "lexical";
import { $isCalloutNode } from "../nodes/CalloutNode";
import { $isGalleryNode } from "../nodes/GalleryNode";
import { $isLinkPreviewNode } from "../nodes/LinkPreviewNode";
import { $isMediaNode } from "../nodes/MediaNode";
import { $isToggleContentNode, $isToggleNode, $isToggleTitleNode } from "../nodes/ToggleNode";
import { $rowCells, $tableRows } from "../table-rules/tableModel";
import {
  $isTypedTable,
  $typedCellExportText,
  $typedColumns,
} from "../tables/typed/typedTableModel";
import { escapeHtml } from "./escapeHtml";
import type { ExportOptions } from "./exportOptions";
import { mediaHtml } from "./mediaHtml";
import { safeLinkAddress } from "./safeAddresses";

// Innermost first: each tag wraps what the earlier ones produced.
const FORMAT_TAGS: readonly [TextFormatType, string][] = [
  ["code", "code"],
  ["bold", "strong"],
  ["italic", "em"],
  ["underline", "u"],
  ["strikethrough", "s"],
  ["subscript", "sub"],
  ["superscript", "sup"],
  ["highlight", "mark"],
];

// Only the app's own colour variables survive; any other inline style could carry a URL.
const KEPT_STYLE_RE = /^(?:color: var\(--pgw-c-[a-z]+\)|background-color: var\(--pgw-bg-[a-z]+\))$/;

const PAGE_ID_RE = /^\/p\/([0-9a-f-]{36})(?:[?#].*)?$/i;

const COL_MIN = 20;
const COL_MAX = 2000;

function textHtml(node: TextNode): string {
  let html = escapeHtml(node.getTextContent());
  for (const [format, tag] of FORMAT_TAGS) {
    if (node.hasFormat(format)) html = `<${tag}>${html}</${tag}>`;
  }
  const kept = node
    .getStyle()
    .split(";")
    .map((declaration) => declaration.trim())
    .filter((declaration) => KEPT_STYLE_RE.test(declaration));
  return kept.length > 0 ? `<span style="${kept.join("; ")}">${html}</span>` : html;
}

function dirOf(node: ElementNode): string {
  const dir = node.getDirection();
  return dir ? ` dir="${dir}"` : "";
}

function childrenHtml(node: ElementNode, options: ExportOptions): string {
  return node
    .getChildren()
    .map((child) => $nodeHtml(child, options))
    .join("");
}

function linkHtml(node: LinkNode, content: string, options: ExportOptions): string {
  const url = node.getURL();
  if (url.startsWith("/p/") && options.pageLink) {
    const pageId = PAGE_ID_RE.exec(url)?.[1]?.toLowerCase() ?? "";
    const target = options.pageLink(pageId);
    if ("text" in target) return `<span class="private-link">${escapeHtml(target.text)}</span>`;
    return `<a class="page-link" href="${escapeHtml(target.href)}">${content}</a>`;
  }
  const safe = safeLinkAddress(url);
  return safe === null ? content : `<a href="${escapeHtml(safe)}">${content}</a>`;
}

function listItemHtml(node: ListItemNode, content: string, dir: string): string {
  const only = node.getChildren();
  if (only.length === 1 && $isListNode(only[0])) return `<li class="nested">${content}</li>`;
  const list = node.getParent();
  const type = $isListNode(list) ? list.getListType() : "bullet";
  const checked = type === "check" && node.getChecked() === true;
  const cls = checked ? ' class="checked"' : "";
  const value = type === "number" ? ` value="${node.getValue()}"` : "";
  const box =
    type === "check" ? `<input type="checkbox" disabled${checked ? " checked" : ""}> ` : "";
  return `<li${cls}${value}${dir}>${box}${content}</li>`;
}

function colsHtml(table: TableNode): string {
  const widths = table.getColWidths();
  if (!widths || widths.length === 0 || !widths.every((width) => Number.isFinite(width))) return "";
  const cols = widths.map((width) => {
    const px = Math.min(COL_MAX, Math.max(COL_MIN, Math.round(width)));
    return `<col style="width:${px}px">`;
  });
  return `<colgroup>${cols.join("")}</colgroup>`;
}

function tableHtml(table: TableNode, rows: string): string {
  return `<div class="table-wrap"${dirOf(table)}><table>${colsHtml(table)}<tbody>${rows}</tbody></table></div>`;
}

function cellHtml(node: TableCellNode, content: string, dir: string): string {
  const header = node.getHeaderStyles();
  const scope =
    header & TableCellHeaderStates.ROW
      ? ' scope="col"'
      : header & TableCellHeaderStates.COLUMN
        ? ' scope="row"'
        : "";
  const tag = header !== TableCellHeaderStates.NO_STATUS ? "th" : "td";
  return `<${tag}${scope}${dir}>${content}</${tag}>`;
}

/** A typed table's rows, with each multi-select cell's tags as one line, as the Markdown has them. */
function typedRowsHtml(table: TableNode, options: ExportOptions): string {
  const multi = $typedColumns(table).map((column) => column.type === "multiSelect");
  return $tableRows(table)
    .map((row, r) => {
      const cells = $rowCells(row).map((cell, c) => {
        const text = multi[c] ? $typedCellExportText(table, r, c) : null;
        if (text === null) return $nodeHtml(cell, options);
        return cellHtml(cell, `<p>${escapeHtml(text) || "<br>"}</p>`, dirOf(cell));
      });
      return `<tr>${cells.join("")}</tr>`;
    })
    .join("");
}

function elementHtml(node: ElementNode, options: ExportOptions): string {
  const dir = dirOf(node);
  if ($isTableNode(node) && $isTypedTable(node))
    return tableHtml(node, typedRowsHtml(node, options));
  const content = childrenHtml(node, options);
  const filled = content || "<br>";
  if ($isHeadingNode(node)) return `<${node.getTag()}${dir}>${filled}</${node.getTag()}>`;
  if ($isQuoteNode(node)) return `<blockquote${dir}>${filled}</blockquote>`;
  if ($isCodeNode(node))
    return `<pre${dir}><code>${escapeHtml(node.getTextContent())}</code></pre>`;
  if ($isListNode(node)) {
    const type = node.getListType();
    if (type === "number") return `<ol${dir}>${content}</ol>`;
    return `<ul${type === "check" ? ' class="checklist"' : ""}${dir}>${content}</ul>`;
  }
  if ($isListItemNode(node)) return listItemHtml(node, content, dir);
  if ($isLinkNode(node)) return linkHtml(node, content, options);
  if ($isToggleNode(node))
    return `<details${node.isOpen() ? " open" : ""}${dir}>${content}</details>`;
  if ($isToggleTitleNode(node)) return `<summary>${content}</summary>`;
  if ($isToggleContentNode(node)) return `<div class="toggle-content">${content}</div>`;
  if ($isTableNode(node)) return tableHtml(node, content);
  if ($isTableRowNode(node)) return `<tr>${content}</tr>`;
  if ($isTableCellNode(node)) return cellHtml(node, content, dir);
  if ($isCalloutNode(node)) {
    return `<div class="callout"${dir}><span class="callout-emoji">${escapeHtml(node.getEmoji())}</span><div>${content}</div></div>`;
  }
  if ($isParagraphNode(node)) return `<p${dir}>${filled}</p>`;
  return `<div${dir}>${content}</div>`;
}

function $nodeHtml(node: LexicalNode, options: ExportOptions): string {
  if ($isElementNode(node)) return elementHtml(node, options);
  if ($isTabNode(node)) return "\t";
  if ($isTextNode(node)) return textHtml(node);
  if ($isLineBreakNode(node)) return "<br>";
  if ($isHorizontalRuleNode(node)) return "<hr>";
  if ($isLinkPreviewNode(node)) {
    const url = node.getURL();
    const safe = safeLinkAddress(url);
    return safe === null
      ? escapeHtml(url)
      : `<p><a href="${escapeHtml(safe)}">${escapeHtml(url)}</a></p>`;
  }
  if ($isMediaNode(node)) return mediaHtml(node.getKind(), node.getFields(), options);
  if ($isGalleryNode(node)) {
    const figures = node.getImages().map((image) => mediaHtml("image", image, options));
    return `<div class="media-gallery">${figures.join("")}</div>`;
  }
  return escapeHtml(node.getTextContent());
}

/** The HTML of the current editor state: one line per top-level block. */
export function $pageHtml(options: ExportOptions = {}): string {
  return $getRoot()
    .getChildren()
    .map((node) => {
      const html = $nodeHtml(node, options);
      if (!options.autoDir || !$isElementNode(node) || node.getDirection() !== null) return html;
      return html.replace(/^<([a-zA-Z0-9]+)/, '<$1 dir="auto"');
    })
    .join("\n");
}
