import { levelOneHeading } from "./lineForms";

const OPEN_RE = /^---[ \t]*$/;
const CLOSE_RE = /^(?:---|\.\.\.)[ \t]*$/;
const ENTRY_RE = /^([A-Za-z_][\w-]*):(.*)$/;
const STRIP_MARKUP_RE = /\\([!-/:-@[-`{-~])|[*_~`]/g;

function readValue(raw: string): string {
  const value = raw.trim();
  if (value.startsWith('"')) {
    try {
      const parsed: unknown = JSON.parse(value);
      if (typeof parsed === "string") return parsed;
    } catch {
      // Not a JSON string: the value stands as written.
    }
  }
  if (value.length >= 2 && value.startsWith("'") && value.endsWith("'")) {
    return value.slice(1, -1).replace(/''/g, "'");
  }
  return value;
}

/** A file's front-matter entries and the text after them. */
export function splitFrontMatter(text: string): { data: Record<string, string>; body: string } {
  const unmarked = text.replace(/^\uFEFF/, "");
  const lines = unmarked.split(/\r\n|\n|\r/);
  if (!OPEN_RE.test(lines[0] ?? "")) return { data: {}, body: text };
  const close = lines.findIndex((line, index) => index > 0 && CLOSE_RE.test(line));
  if (close < 0) return { data: {}, body: text };
  const data: Record<string, string> = {};
  for (const line of lines.slice(1, close)) {
    const entry = ENTRY_RE.exec(line);
    if (!entry || (entry[2] ?? "").trim() === "") continue;
    const key = entry[1] as string;
    if (!Object.hasOwn(data, key)) data[key] = readValue(entry[2] as string);
  }
  return { data, body: lines.slice(close + 1).join("\n") };
}

/** A heading's text without emphasis and code marks, its escaped characters taken as written. */
export function stripMarkup(text: string): string {
  return text.replace(STRIP_MARKUP_RE, (_mark, escaped?: string) => escaped ?? "").trim();
}

/** The text of a line that is a level-1 heading, or null. */
export function titleHeading(line: string): string | null {
  return levelOneHeading(line);
}

/** A Markdown file's title: front matter's, else its first "# " heading's, else null. */
export function markdownTitle(text: string): string | null {
  const { data, body } = splitFrontMatter(text);
  if (data.title !== undefined && data.title.trim() !== "") return data.title.trim();
  const first = body.split(/\r\n|\n|\r/).find((line) => line.trim() !== "");
  const heading = first === undefined ? null : titleHeading(first);
  return heading === null ? null : stripMarkup(heading);
}
