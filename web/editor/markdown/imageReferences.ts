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

/** Every "![alt](address)" in a text, left to right; alt and address hold no line feed. */
export function markdownImages(text: string): ImageReference[] {
  const found: ImageReference[] = [];
  const altEnd = new NextIndex(text, "]\n");
  const addressEnd = new NextIndex(text, ")\n");
  let index = text.indexOf("![");
  while (index >= 0) {
    const close = altEnd.at(index + 2);
    if (text[close] === "]" && text[close + 1] === "(") {
      const end = addressEnd.at(close + 2);
      if (text[end] === ")") {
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
