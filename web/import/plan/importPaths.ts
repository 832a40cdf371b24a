/** Names of pages: Markdown and HTML files. */
export const PAGE_FILE = /\.(?:md|markdown|html?)$/i;
const TRAILING_ID = /(?:^|\s)([0-9a-f]{32})$/i;
const UUID = /[0-9a-f]{8}-?[0-9a-f]{4}-?[0-9a-f]{4}-?[0-9a-f]{4}-?[0-9a-f]{12}/gi;

/** A path with "\" as "/" and no leading "./" or "/". */
export function normalisePath(path: string): string {
  return path.replace(/\\/g, "/").replace(/^(?:\.\/|\/)+/, "");
}

/** The last path segment without its final extension. */
export function baseName(path: string): string {
  const name = path.slice(path.lastIndexOf("/") + 1);
  const dot = name.lastIndexOf(".");
  return dot > 0 ? name.slice(0, dot) : name;
}

/** Everything before the last "/", or "" at the top. */
export function folderOf(path: string): string {
  const slash = path.lastIndexOf("/");
  return slash < 0 ? "" : path.slice(0, slash);
}

/** The 32-digit page id a base name ends in, lower-cased, or null. */
export function trailingId(base: string): string | null {
  return TRAILING_ID.exec(base)?.[1]?.toLowerCase() ?? null;
}

/** A base name without its page id, trimmed, or "Untitled". */
export function plainTitle(base: string): string {
  return base.replace(TRAILING_ID, "").trim() || "Untitled";
}

/** The page UUIDs in a text, as 32 lower-case digits. */
export function uuidsIn(text: string): string[] {
  return [...text.matchAll(UUID)].map((match) => match[0].replace(/-/g, "").toLowerCase());
}

const collator = new Intl.Collator(undefined, { numeric: true, sensitivity: "base" });

/** Natural order: numbers inside compared as numbers. */
export function naturalCompare(a: string, b: string): number {
  return collator.compare(a, b);
}
