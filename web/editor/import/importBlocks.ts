/** The neutral blocks a Markdown file converts into, before an importer makes page content. */

/** Text-format bits of inline runs. */
export const FORMAT = { bold: 1, italic: 2, strikethrough: 4, underline: 8, code: 16 } as const;

/** One run of inline text, or a line break. */
export type InlineRun = { text: string; format: number; href?: string } | { br: true };

/** Inline content: Markdown text, or runs of formatted text. */
export type InlineValue = { md: string } | { runs: InlineRun[] };

/** One list item of an import list. */
export interface ImportListItem {
  text: InlineValue;
  checked?: boolean;
  children: ImportBlock[];
}

/** One block of a converted file. */
export type ImportBlock =
  | { type: "paragraph"; text: InlineValue }
  | { type: "heading"; level: 1 | 2 | 3; text: InlineValue }
  | { type: "quote"; text: InlineValue }
  | { type: "callout"; emoji: string; children: ImportBlock[] }
  | { type: "toggle"; summary: InlineValue; children: ImportBlock[] }
  | { type: "list"; kind: "bullet" | "number" | "check"; items: ImportListItem[] }
  | { type: "code"; language: string; text: string }
  | { type: "divider" }
  | {
      type: "table";
      header: boolean;
      headerColumn?: boolean;
      rows: InlineValue[][];
      asList?: boolean;
    }
  | { type: "media"; src: string; caption: string; label?: string }
  | { type: "gallery"; items: { src: string; caption: string }[] }
  | { type: "database"; href: string; text: string }
  | { type: "media-node"; kind: string; fields: ImportMediaFields }
  | { type: "gallery-node"; images: { mediaId: string; caption?: string }[] };

/** What a placed media node holds. */
export interface ImportMediaFields {
  mediaId: string;
  caption: string;
  name: string;
  mime: string;
  size: number;
}

/** Inline content held as Markdown. */
export function mdInline(md: string): InlineValue {
  return { md };
}

/** Inline content held as runs. */
export function textInline(runs: InlineRun[]): InlineValue {
  return { runs };
}

/** The text of inline content: its Markdown, or its runs with a line feed per break. */
export function inlineText(value: InlineValue): string {
  if ("md" in value) return value.md;
  return value.runs.map((run) => ("br" in run ? "\n" : run.text)).join("");
}

/** True when inline content has no visible text. */
export function isEmptyInline(value: InlineValue): boolean {
  return inlineText(value).trim() === "";
}
