/** Text folded for find in page, with every folded character mapped back to its source range. */
import { normalizeSearchText } from "../../search/searchText";

/** The folded text; `starts[i]` and `ends[i]` give the source range of its i-th code unit. */
export interface FoldedText {
  text: string;
  starts: number[];
  ends: number[];
}

const SPACE = /\s/u;
const MARK = /\p{M}/u;

/**
 * White space runs become one space; every other character with the marks that follow it is
 * folded as search folds words, so the ways users type one word compare equal.
 */
export function foldText(source: string): FoldedText {
  const folded: FoldedText = { text: "", starts: [], ends: [] };
  const push = (text: string, start: number, end: number) => {
    for (let unit = 0; unit < text.length; unit++) {
      folded.starts.push(start);
      folded.ends.push(end);
    }
    folded.text += text;
  };
  const points = Array.from(source);
  let offset = 0;
  let index = 0;
  while (index < points.length) {
    const start = offset;
    const first = points[index] as string;
    offset += first.length;
    index++;
    if (SPACE.test(first)) {
      while (index < points.length && SPACE.test(points[index] as string)) {
        offset += (points[index] as string).length;
        index++;
      }
      push(" ", start, offset);
      continue;
    }
    let group = first;
    while (index < points.length && MARK.test(points[index] as string)) {
      group += points[index] as string;
      offset += (points[index] as string).length;
      index++;
    }
    push(normalizeSearchText(group), start, offset);
  }
  return folded;
}

/** A query folded as the text it is looked for in, without outer spaces. */
export function foldQuery(query: string): string {
  return foldText(query).text.trim();
}
