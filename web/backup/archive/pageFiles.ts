import { escapeMarkdownText } from "../../editor/markdown/escapeMarkdown";
import { MEDIA_REF_SOURCE } from "../../editor/media-rules/mediaText";
import type { PageEntry } from "../../workspace/pages";

/** Where a link to a page or media item goes in an exported file; null keeps the reference. */
export interface ExportLinks {
  page(pageId: string): string;
  media(mediaId: string): string | null;
}

const PAGE_LINK_RE =
  /\]\(\/p\/([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})(?:[?#][^\s)]*)?((?:\s+"[^"\r\n]*")?)\)/gi;
const MEDIA_REF_RE = new RegExp(MEDIA_REF_SOURCE, "g");

/**
 * Points a page's Markdown at the archive: page links at their files (or the app), media
 * embeds at the exported files. Embeds whose media were not exported stay as they were.
 */
export function rewriteMarkdownLinks(markdown: string, links: ExportLinks): string {
  return markdown
    .replace(
      PAGE_LINK_RE,
      (_match, id: string, title: string) => `](${links.page(id.toLowerCase())}${title})`,
    )
    .replace(MEDIA_REF_RE, (match, alt: string, kind: string, mediaId: string, name?: string) => {
      const target = links.media(mediaId);
      if (target === null) return match;
      if (kind !== "file") return `![${alt}](${target})`;
      // The alt text was written with its tags as references; a name is written so here.
      const label = name?.trim() ? name.trim().replace(/&/g, "&amp;").replace(/</g, "&lt;") : "";
      const text = (label || alt.trim() || "File").replace(/[[\]]/g, " ");
      return `[${text}](${target})`;
    });
}

// A JSON string without "<": a renderer that does not know front matter shows its lines as text.
const frontValue = (value: string): string => JSON.stringify(value).replace(/</g, "\\u003c");

/** A page as a Markdown file: front matter the importer reads back, the title, then the body. */
export function markdownFile(page: PageEntry, body: string, coverPath: string | null): string {
  const lines = ["---", `title: ${frontValue(page.title)}`];
  if (page.icon) lines.push(`icon: ${frontValue(page.icon)}`);
  if (page.createdAt) lines.push(`created: ${JSON.stringify(page.createdAt)}`);
  if (page.editedAt) lines.push(`edited: ${JSON.stringify(page.editedAt)}`);
  if (coverPath !== null) lines.push(`cover: ${JSON.stringify(coverPath)}`);
  lines.push(
    `id: ${JSON.stringify(page.id)}`,
    "---",
    "",
    `# ${escapeMarkdownText(page.title.trim() || "Untitled", false)}`,
    "",
  );
  const head = lines.join("\n");
  const trimmed = body.trim();
  return trimmed ? `${head}\n${trimmed}\n` : head;
}
