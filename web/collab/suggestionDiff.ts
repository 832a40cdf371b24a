import * as Y from "yjs";
import {
  OBJECT_CHAR,
  lineTokens,
  linesEnd,
  pageLines,
  type DocPosition,
  type Token,
  type TokenLine,
} from "./pageTokens";
import type { Anchor, SuggestionDraft } from "./suggestionDraft";
import { DIFF_STEP_LIMIT, matchParts } from "./tokenMatch";

/** Changes longer than this on either side are not offered as suggestions. */
export const MAX_SUGGESTION_TEXT = 5000;

function relative(at: DocPosition, assoc: number): unknown {
  return Y.relativePositionToJSON(Y.createRelativePositionFromTypeIndex(at.type, at.index, assoc));
}

/** The anchor of tokens s to e (exclusive); where s equals e, the place before token s. */
export function anchorOf(tokens: Token[], s: number, e: number, end: DocPosition): Anchor {
  if (s < e) return { start: relative(tokens[s]!.start, 0), end: relative(tokens[e - 1]!.end, -1) };
  const at = relative(s < tokens.length ? tokens[s]!.start : end, 0);
  return { start: at, end: at };
}

const isInlineSpace = (token: Token) =>
  !token.sep && /^\s$/u.test(token.text) && token.text !== "\n";

// An embedded object cannot be suggested as text, and neither can the block break that only
// introduces a top-level object, or inserting an image alone would suggest an empty line.
function insertedText(tokens: Token[]): string {
  return tokens
    .filter((t, i) => t.text !== OBJECT_CHAR && !(t.sep && tokens[i + 1]?.text === OBJECT_CHAR))
    .map((t) => t.text)
    .join("");
}

/** The drafts that turn token list A into token list B. */
export function diffTokens(
  a: Token[],
  b: Token[],
  endA: DocPosition,
  endB: DocPosition,
  report?: { tooLong: number },
): SuggestionDraft[] {
  // The common prefix and suffix hold no gaps, so only the middle's matches are walked; on a
  // long page with a small change that is nearly all of them.
  const { prefix, middle, suffix } = matchParts(a, b, DIFF_STEP_LIMIT);
  const matches: [number, number][] = middle.map(([i, j]) => [i + prefix, j + prefix]);
  matches.push([a.length - suffix, b.length - suffix]);
  const gaps: [number, number, number, number][] = [];
  let pa = prefix;
  let pb = prefix;
  for (const [i, j] of matches) {
    if (i > pa || j > pb) {
      const last = gaps[gaps.length - 1];
      const between = last ? a.slice(last[1], pa) : [];
      if (last && between.length > 0 && between.every(isInlineSpace)) {
        last[1] = i;
        last[3] = j;
      } else {
        gaps.push([pa, i, pb, j]);
      }
    }
    pa = i + 1;
    pb = j + 1;
  }
  const drafts: SuggestionDraft[] = [];
  for (const [a0, a1, b0, b1] of gaps) {
    const quote = a
      .slice(a0, a1)
      .map((t) => t.text)
      .join("");
    const text = insertedText(b.slice(b0, b1));
    if (quote === text) continue;
    if (quote.length > MAX_SUGGESTION_TEXT || text.length > MAX_SUGGESTION_TEXT) {
      if (report) report.tooLong++;
      continue;
    }
    drafts.push({
      kind: quote === "" ? "insert" : text === "" ? "delete" : "replace",
      anchor: anchorOf(a, a0, a1, endA),
      quote,
      text,
      fork: anchorOf(b, b0, b1, endB),
    });
  }
  return drafts;
}

const lineLength = (line: TokenLine) => 1 + line.tokens.length;

/**
 * `diffTokens` over two pages' lines, leaving out the unchanged lines at either end that its
 * common prefix and suffix would take in anyway, so a small change on a long page costs little
 * more than its own lines.
 */
function diffLines(
  base: Y.Doc,
  a: TokenLine[],
  fork: Y.Doc,
  b: TokenLine[],
  report?: { tooLong: number },
): SuggestionDraft[] {
  let lead = 0;
  while (lead < a.length && lead < b.length && a[lead]!.text === b[lead]!.text) lead++;
  // Every line starts with a separator, so past the equal lines the common prefix ends inside
  // the next line on both sides.
  let prefix = 0;
  for (let i = 0; i < lead; i++) prefix += lineLength(a[i]!);
  if (lead < a.length && lead < b.length) {
    const x = a[lead]!.tokens;
    const y = b[lead]!.tokens;
    let same = 0;
    while (same < x.length && same < y.length && x[same]!.text === y[same]!.text) same++;
    prefix += 1 + same;
  }
  // The common suffix never reaches into the prefix; the lines left out must not either.
  const total = (lines: TokenLine[]) => lines.reduce((sum, line) => sum + lineLength(line), 0);
  let room = Math.min(total(a), total(b)) - prefix;
  let trail = 0;
  while (trail < a.length - lead && trail < b.length - lead) {
    const x = a[a.length - 1 - trail]!;
    if (x.text !== b[b.length - 1 - trail]!.text || lineLength(x) > room) break;
    room -= lineLength(x);
    trail++;
  }
  const endOf = (doc: Y.Doc, lines: TokenLine[]) =>
    trail > 0 ? lines[lines.length - trail]!.sep.start : linesEnd(doc, lines);
  return diffTokens(
    lineTokens(a, lead, a.length - trail),
    lineTokens(b, lead, b.length - trail),
    endOf(base, a),
    endOf(fork, b),
    report,
  );
}

/**
 * The suggestions that turn the base page into its fork; `report` counts changes too long to
 * offer, and `linesOf` may answer a document's lines from what it kept of an earlier read.
 */
export function diffDocs(
  base: Y.Doc,
  fork: Y.Doc,
  report?: { tooLong: number },
  linesOf: (doc: Y.Doc) => TokenLine[] = pageLines,
): SuggestionDraft[] {
  return diffLines(base, linesOf(base), fork, linesOf(fork), report);
}
