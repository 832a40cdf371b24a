/** Longest title part of an exported file name, in characters (code points). */
export const FILE_TITLE_MAX = 80;

/** Longest whole file name most file systems store, in UTF-8 bytes. */
export const FILE_NAME_MAX_BYTES = 255;

// Windows, macOS and Linux between them forbid these in a name; control characters confuse
// archive tools and terminals.
// eslint-disable-next-line no-control-regex
const FORBIDDEN_RUN_RE = /[\\/:*?"<>|\u0000-\u001f]+/g;

const encoder = new TextEncoder();
const graphemes = new Intl.Segmenter(undefined, { granularity: "grapheme" });

export function utf8Length(text: string): number {
  return encoder.encode(text).length;
}

/**
 * The longest start of a text within both limits, cut between whole graphemes only, so neither
 * a surrogate pair nor a joined emoji sequence is split; 80 code points of four-byte emoji would
 * otherwise pass the 255-byte limit of most file systems.
 */
export function cutWholeGraphemes(text: string, maxCodePoints: number, maxBytes: number): string {
  let kept = "";
  let codePoints = 0;
  let bytes = 0;
  for (const { segment } of graphemes.segment(text)) {
    const size = Array.from(segment).length;
    const segmentBytes = utf8Length(segment);
    if (codePoints + size > maxCodePoints || bytes + segmentBytes > maxBytes) break;
    kept += segment;
    codePoints += size;
    bytes += segmentBytes;
  }
  return kept;
}

/** The file name of an exported page: a cleaned title of at most 80 characters, then the extension. */
export function exportFileName(title: string, extension: string): string {
  const folded = title.trim().replace(FORBIDDEN_RUN_RE, " ").replace(/\s+/g, " ").trim();
  const budget = FILE_NAME_MAX_BYTES - utf8Length(`.${extension}`);
  // Trimmed again so a cut never leaves a space before the extension.
  const cut = cutWholeGraphemes(folded, FILE_TITLE_MAX, budget).trim();
  return `${cut || "Untitled"}.${extension}`;
}
