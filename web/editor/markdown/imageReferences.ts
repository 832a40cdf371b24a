/**
 * Image references found by scanning forward with remembered stops: a regular expression for
 * them retries from every "![" and grows with the square of a line full of unclosed ones.
 */

/** A Markdown image reference "![alt](address)" or an HTML image tag, with where it stands. */
export interface ImageReference {
  start: number;
  end: number;
  /** The Markdown alt text, or null for an HTML tag. */
  alt: string | null;
  /** The Markdown address as written, or the whole HTML tag. */
  source: string;
}

class NextIndex {
  private from = -1;
  private found = -1;
  constructor(
    private readonly text: string,
    private readonly chars: string,
  ) {}
  at(from: number): number {
    if (from >= this.from && from <= this.found) return this.found;
    let index = from;
    while (index < this.text.length && !this.chars.includes(this.text[index] as string)) index += 1;
    this.from = from;
    this.found = index;
    return index;
  }
}

/**
 * For every "(" of a text, where the ")" that closes it on the same line is (nested pairs
 * balanced), or -1. Found for all of them in one pass, so that a line full of unclosed ones stays
 * linear.
 */
function closingParentheses(text: string): Int32Array {
  const found = new Int32Array(text.length).fill(-1);
  const open: number[] = [];
  for (let index = 0; index < text.length; index += 1) {
    const char = text[index];
    if (char === "\n") open.length = 0;
    else if (char === "(") open.push(index);
    else if (char === ")") {
      const opener = open.pop();
      if (opener !== undefined) found[opener] = index;
    }
  }
  return found;
}

/**
 * Every "![alt](address)" in a text, left to right; alt and address hold no line feed, and the
 * address may hold balanced parentheses, as a title written "(…)" does.
 */
export function markdownImages(text: string): ImageReference[] {
  const found: ImageReference[] = [];
  const altEnd = new NextIndex(text, "]\n");
  let closers: Int32Array | null = null;
  let index = text.indexOf("![");
  while (index >= 0) {
    const close = altEnd.at(index + 2);
    if (text[close] === "]" && text[close + 1] === "(") {
      closers ??= closingParentheses(text);
      const end = closers[close + 1] as number;
      if (end > 0) {
        found.push({
          start: index,
          end: end + 1,
          alt: text.slice(index + 2, close),
          source: text.slice(close + 2, end),
        });
        index = text.indexOf("![", end + 1);
        continue;
      }
    }
    index = text.indexOf("![", index + 1);
  }
  return found;
}

/** A Markdown link or image destination taken apart: its address and its title, if any. */
export interface Destination {
  address: string;
  title: string | null;
}

const TITLE_RE = /^(?:"(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*'|\((?:[^()\\]|\\.)*\))$/s;

function titled(address: string, rest: string): Destination | null {
  if (rest === "") return { address, title: null };
  return TITLE_RE.test(rest) ? { address, title: rest.slice(1, -1) } : null;
}

/**
 * The address and title of what stands between a link's or image's parentheses: an address in
 * angle brackets or without white space, then optionally a title in double quotes, single quotes
 * or parentheses. Anything else is taken whole as the address, as it was written.
 */
export function destination(raw: string): Destination {
  const text = raw.trim();
  const bracketEnd = text.startsWith("<") ? text.indexOf(">") : -1;
  const found =
    bracketEnd > 0
      ? titled(text.slice(1, bracketEnd), text.slice(bracketEnd + 1).trim())
      : titled(text.split(/\s/, 1)[0] as string, text.replace(/^\S+\s*/, ""));
  return found ?? { address: text, title: null };
}

/** Every HTML image tag ("<img", then anything up to ">") in a text, left to right. */
export function htmlImages(text: string): ImageReference[] {
  const found: ImageReference[] = [];
  const tagEnd = new NextIndex(text, ">");
  const starts = /<img\b/gi;
  for (let match = starts.exec(text); match; match = starts.exec(text)) {
    const end = tagEnd.at(match.index);
    if (end >= text.length) break;
    found.push({
      start: match.index,
      end: end + 1,
      alt: null,
      source: text.slice(match.index, end + 1),
    });
    starts.lastIndex = end + 1;
  }
  return found;
}

/** Markdown and HTML image references together, left to right, none inside another. */
export function imageReferences(text: string): ImageReference[] {
  const all = [...markdownImages(text), ...htmlImages(text)].sort((a, b) => a.start - b.start);
  const kept: ImageReference[] = [];
  for (const reference of all) {
    const last = kept[kept.length - 1];
    if (!last || reference.start >= last.end) kept.push(reference);
  }
  return kept;
}

/** True for a line made only of image references with white space between. */
export function onlyImageReferences(line: string): boolean {
  if (line.trim() === "") return false;
  let position = 0;
  for (const reference of imageReferences(line)) {
    if (line.slice(position, reference.start).trim() !== "") return false;
    position = reference.end;
  }
  return line.slice(position).trim() === "";
}
