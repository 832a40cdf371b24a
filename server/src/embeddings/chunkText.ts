/** Longest chunk, in characters; a longer paragraph is split at spaces. */
export const CHUNK_MAX_CHARS = 1200;

/** One piece of a page's text that gets its own vector. */
export interface TextChunk {
  index: number;
  /** Character range in the page's plain text. */
  start: number;
  end: number;
  /** The heading the chunk sits under, "" above the first one. */
  heading: string;
  text: string;
}

const MARKDOWN_HEADING = /^ {0,3}#{1,6}[ \t]+(.*?)[ \t#]*$/;

function headingTexts(markdown: string): Set<string> {
  const headings = new Set<string>();
  for (const line of markdown.split("\n")) {
    const match = MARKDOWN_HEADING.exec(line);
    const text = match?.[1]?.trim();
    if (text) headings.add(text);
  }
  return headings;
}

interface Line {
  start: number;
  end: number;
  text: string;
}

function linesOf(text: string): Line[] {
  const lines: Line[] = [];
  let start = 0;
  for (const part of text.split("\n")) {
    lines.push({ start, end: start + part.length, text: part });
    start += part.length + 1;
  }
  return lines;
}

// Splits one over-long range at the last space before the limit, or hard at the limit.
function splitLong(text: string, start: number, end: number): [number, number][] {
  const ranges: [number, number][] = [];
  while (end - start > CHUNK_MAX_CHARS) {
    const space = text.lastIndexOf(" ", start + CHUNK_MAX_CHARS);
    const cut = space > start + CHUNK_MAX_CHARS / 2 ? space : start + CHUNK_MAX_CHARS;
    ranges.push([start, cut]);
    start = cut;
    while (start < end && text[start] === " ") start++;
  }
  if (end > start) ranges.push([start, end]);
  return ranges;
}

/**
 * Cuts a page's plain text into chunks under its headings: a heading line (known from the page's
 * Markdown) starts a new section, and a section's lines are gathered up to the chunk size.
 */
export function chunkText(plainText: string, markdown: string): TextChunk[] {
  const headings = headingTexts(markdown);
  const chunks: TextChunk[] = [];
  let heading = "";
  const open = { start: -1, end: -1 };
  const close = () => {
    if (open.start < 0) return;
    for (const [start, end] of splitLong(plainText, open.start, open.end)) {
      chunks.push({ index: chunks.length, start, end, heading, text: plainText.slice(start, end) });
    }
    open.start = -1;
  };
  for (const line of linesOf(plainText)) {
    const trimmed = line.text.trim();
    if (trimmed === "") continue;
    if (headings.has(trimmed)) {
      close();
      heading = trimmed;
      continue;
    }
    if (open.start >= 0 && line.end - open.start > CHUNK_MAX_CHARS) close();
    if (open.start < 0) open.start = line.start;
    open.end = line.end;
  }
  close();
  return chunks;
}

/** What the model reads for a chunk: its heading gives the words their context. */
export function chunkInput(chunk: TextChunk): string {
  return chunk.heading ? `${chunk.heading}\n${chunk.text}` : chunk.text;
}
