/** Note lines a card shows before "What's new". */
export const NOTES_INLINE_MAX = 4;
/** Note lines kept of an update's release notes. */
export const NOTES_MAX = 12;
const LINE_MAX = 140;

/** An update the host found: its version and its note lines. */
export interface FoundUpdate {
  version: string;
  notes: string[];
}

const NAME_AND_VERSION = /^Pagewell\s+v?\d[\w.+-]*$/i;
const HEADING = /^#{1,6}\s/;
const LIST_MARK = /^(?:[-*+•]|\d{1,2}[.)])\s+/;

function noteLine(raw: string): string | null {
  const line = raw
    .trim()
    .replace(LIST_MARK, "")
    .replace(/\*\*(.+?)\*\*/g, "$1")
    .replace(/`([^`]*)`/g, "$1")
    .trim();
  if (line === "") return null;
  return line.length > LINE_MAX ? `${line.slice(0, LINE_MAX - 1).trimEnd()}…` : line;
}

/** An update's release notes as short plain lines: no headings, list marks or emphasis. */
export function parseReleaseNotes(text: string, version: string): string[] {
  const trimmed = text.trim();
  if (trimmed === "" || NAME_AND_VERSION.test(trimmed) || trimmed === `Pagewell ${version}`) {
    return [];
  }
  const notes: string[] = [];
  for (const raw of trimmed.split(/\r?\n/)) {
    if (raw.trim() === "" || HEADING.test(raw.trim())) continue;
    const line = noteLine(raw);
    if (line !== null) notes.push(line);
    if (notes.length === NOTES_MAX) break;
  }
  return notes;
}

/** The host's answer to a check: a version text, or {version, notes}; null when none. */
export function parseCheckResult(value: unknown): FoundUpdate | null {
  if (typeof value === "string") return value === "" ? null : { version: value, notes: [] };
  if (typeof value !== "object" || value === null) return null;
  const { version, notes } = value as { version?: unknown; notes?: unknown };
  if (typeof version !== "string" || version === "") return null;
  return { version, notes: typeof notes === "string" ? parseReleaseNotes(notes, version) : [] };
}
