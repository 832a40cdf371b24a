import * as Y from "yjs";
import { pageRoot } from "../editor/page-doc/docShape";

/** The character that stands for an embedded object (an image, a mention chip, a table). */
export const OBJECT_CHAR = "\uFFFC";
/** Changes longer than this on either side are not offered as suggestions. */
export const MAX_SUGGESTION_TEXT = 5000;
/** The middle of a diff gives up after this many edit steps. */
export const DIFF_STEP_LIMIT = 4000;

/** A place in a page document: a shared text type and an index in it. */
export interface DocPosition {
  type: Y.XmlText;
  index: number;
}

/** A word run or one other character of a page; separators stand between blocks. */
export interface Token {
  text: string;
  sep: boolean;
  start: DocPosition;
  end: DocPosition;
}

/** A pair of relative positions in JSON form. */
export interface Anchor {
  start: unknown;
  end: unknown;
}

export type SuggestionKind = "insert" | "delete" | "replace";

/** One difference between a page and its fork. */
export interface SuggestionDraft {
  kind: SuggestionKind;
  anchor: Anchor;
  quote: string;
  text: string;
  fork: Anchor;
}

/** What a stored suggestion holds that drafts are compared with. */
export interface SuggestionLike {
  kind: SuggestionKind;
  anchor: Anchor;
  quote: string;
  text: string;
}

/** Where a stretch of a block's characters lies: from `from` on, at `index` of `type`. */
interface Segment {
  from: number;
  type: Y.XmlText;
  index: number;
}

const LINK_TYPES = new Set(["link", "autolink"]);
// A word run, or any one other character (a surrogate pair counts as one).
const TOKEN = /[\p{L}\p{N}\p{M}_]+|./gsu;

function typeName(value: unknown): unknown {
  if (value instanceof Y.XmlText || value instanceof Y.XmlElement)
    return value.getAttribute("__type");
  if (value instanceof Y.Map) return value.get("__type");
  return undefined;
}

function isLink(value: unknown): value is Y.XmlText {
  return value instanceof Y.XmlText && LINK_TYPES.has(typeName(value) as string);
}

function isNestedBlock(value: unknown): value is Y.XmlText {
  return value instanceof Y.XmlText && typeof typeName(value) === "string" && !isLink(value);
}

/**
 * A text type's live content in order, as its delta would list the inserts: strings and
 * embedded types. Read straight from the type's items, since building the delta's objects and
 * formatting would cost more than the whole diff on a long page.
 */
function deltaOf(type: Y.XmlText): { insert: unknown }[] {
  const out: { insert: unknown }[] = [];
  for (let item = type._start; item !== null; item = item.right) {
    if (item.deleted || !item.countable) continue;
    const content = item.content;
    if (content instanceof Y.ContentString) {
      const last = out[out.length - 1];
      if (last && typeof last.insert === "string") last.insert += content.str;
      else out.push({ insert: content.str });
    } else if (content instanceof Y.ContentType) out.push({ insert: content.type });
    else if (content instanceof Y.ContentEmbed) out.push({ insert: content.embed });
  }
  return out;
}

/** Appends a block's characters (its runs, line breaks, objects and links) and their places. */
function collectText(
  block: Y.XmlText,
  delta: { insert: unknown }[],
  parts: string[],
  segments: Segment[],
  length: { value: number },
): void {
  let index = 0;
  let afterRun = false;
  const add = (text: string, at: number) => {
    segments.push({ from: length.value, type: block, index: at });
    parts.push(text);
    length.value += text.length;
  };
  for (const { insert } of delta) {
    if (typeof insert === "string") {
      if (afterRun) add(insert, index);
      index += insert.length;
      continue;
    }
    const kind = typeName(insert);
    afterRun = false;
    if (insert instanceof Y.Map) {
      if (kind === "linebreak") add("\n", index);
      else afterRun = typeof kind === "string";
    } else if (isLink(insert)) {
      collectText(insert, deltaOf(insert), parts, segments, length);
    } else if (insert instanceof Y.XmlElement && typeof kind === "string") {
      add(OBJECT_CHAR, index);
    }
    index += 1;
  }
}

function placeOf(segments: Segment[], unit: number, after: boolean): DocPosition {
  let low = 0;
  let high = segments.length - 1;
  while (low < high) {
    const mid = (low + high + 1) >> 1;
    if (segments[mid]!.from <= unit) low = mid;
    else high = mid - 1;
  }
  const segment = segments[low]!;
  return { type: segment.type, index: segment.index + unit - segment.from + (after ? 1 : 0) };
}

/**
 * A token of a block; its places are worked out only when asked for, since a diff needs them
 * for the few tokens at the edges of its changes.
 */
class BlockToken implements Token {
  readonly sep = false;
  constructor(
    readonly text: string,
    private readonly segments: Segment[],
    private readonly from: number,
  ) {}
  get start(): DocPosition {
    return placeOf(this.segments, this.from, false);
  }
  get end(): DocPosition {
    return placeOf(this.segments, this.from + this.text.length - 1, true);
  }
}

/** A block's own tokens (its nested blocks' are not among them), their text, and whether it holds any. */
export interface BlockTokens {
  tokens: Token[];
  text: string;
  nested: boolean;
}

function hasNestedBlocks(delta: { insert: unknown }[]): boolean {
  return delta.some(({ insert }) => isNestedBlock(insert));
}

/** Reads one block's tokens afresh. */
export function readBlock(block: Y.XmlText): BlockTokens {
  const delta = deltaOf(block);
  const parts: string[] = [];
  const segments: Segment[] = [];
  collectText(block, delta, parts, segments, { value: 0 });
  const text = parts.join("");
  const tokens = Array.from(
    text.matchAll(TOKEN),
    (match) => new BlockToken(match[0], segments, match.index),
  );
  return { tokens, text, nested: hasNestedBlocks(delta) };
}

/**
 * A block separator and what follows it up to the next: a block's own tokens, or an object's one.
 * A page's tokens come in these lines; two lines with the same text hold the same tokens.
 */
export interface TokenLine {
  sep: Token;
  tokens: Token[];
  text: string;
  /** The block the tokens are of, when it holds no nested blocks; none for an object. */
  leaf: Y.XmlText | null;
}

/** A block separator; its places are worked out only when asked for, like a block token's. */
class Separator implements Token {
  readonly text = "\n";
  readonly sep = true;
  constructor(
    /** The block whose end the separator starts at; none before the first. */
    private readonly after: Y.XmlText | null,
    private readonly type: Y.XmlText,
    private readonly index: number,
  ) {}
  get start(): DocPosition {
    return this.after ? { type: this.after, index: this.after.length } : this.end;
  }
  get end(): DocPosition {
    return { type: this.type, index: this.index };
  }
}

/**
 * The page's token lines in document order; `read` gives each block's own tokens, so a caller may
 * hand back those of blocks it knows to be unchanged.
 */
export function pageLines(
  doc: Y.Doc,
  read: (block: Y.XmlText) => BlockTokens = readBlock,
): TokenLine[] {
  const lines: TokenLine[] = [];
  let previous: Y.XmlText | null = null;
  // Straight over the items, as `deltaOf` reads them: a long page has one per block.
  const walk = (parent: Y.XmlText): void => {
    let index = 0;
    for (let item = parent._start; item !== null; item = item.right) {
      if (item.deleted || !item.countable) continue;
      const insert = item.content instanceof Y.ContentType ? item.content.type : null;
      if (isNestedBlock(insert)) {
        const block = read(insert);
        lines.push({
          sep: new Separator(previous, insert, 0),
          tokens: block.tokens,
          text: block.text,
          leaf: block.nested ? null : insert,
        });
        if (block.nested) walk(insert);
        else previous = insert;
      } else if (insert instanceof Y.XmlElement && typeof typeName(insert) === "string") {
        const object = {
          text: OBJECT_CHAR,
          sep: false,
          start: { type: parent, index },
          end: { type: parent, index: index + 1 },
        };
        lines.push({
          sep: new Separator(previous, parent, index),
          tokens: [object],
          text: OBJECT_CHAR,
          leaf: null,
        });
      }
      index += item.length;
    }
  };
  walk(pageRoot(doc));
  return lines;
}

function lineTokens(lines: TokenLine[], from = 0, to = lines.length): Token[] {
  const tokens: Token[] = [];
  for (let i = from; i < to; i++) {
    const { sep, tokens: own } = lines[i]!;
    tokens.push(sep);
    for (const token of own) tokens.push(token);
  }
  return tokens;
}

/** The page's text as word tokens with block separators, in document order. */
export function flattenDoc(doc: Y.Doc): Token[] {
  return lineTokens(pageLines(doc));
}

/** Where a document's content ends, for anchoring insertions after the last token. */
export function docEnd(doc: Y.Doc, tokens: Token[]): DocPosition {
  const root = pageRoot(doc);
  for (let i = tokens.length - 1; i >= 0; i--) {
    const token = tokens[i]!;
    if (!token.sep) return token.end;
  }
  for (let i = tokens.length - 1; i >= 0; i--) {
    const { end } = tokens[i]!;
    if (end.index === 0 && end.type !== root && !hasNestedBlocks(deltaOf(end.type))) return end;
  }
  return { type: root, index: root.length };
}

function linesEnd(doc: Y.Doc, lines: TokenLine[]): DocPosition {
  for (let i = lines.length - 1; i >= 0; i--) {
    const own = lines[i]!.tokens;
    if (own.length > 0) return own[own.length - 1]!.end;
  }
  // Only separators are left.
  return docEnd(doc, lineTokens(lines));
}

function tokenKey(token: Token): string {
  return token.sep ? "\0" : token.text;
}

/** The furthest x on each diagonal after each step; `keep` says whether to record the steps. */
function myersForward(
  a: Int32Array,
  b: Int32Array,
  max: number,
  keep: Int32Array[] | null,
): number {
  const n = a.length;
  const m = b.length;
  const offset = max + 1;
  const v = new Int32Array(2 * max + 3);
  for (let d = 0; d <= max; d++) {
    // Step d reads only the diagonals -d..d of the step before, so only those are kept.
    keep?.push(v.slice(offset - d, offset + d + 1));
    for (let k = -d; k <= d; k += 2) {
      let x =
        k === -d || (k !== d && v[offset + k - 1]! < v[offset + k + 1]!)
          ? v[offset + k + 1]!
          : v[offset + k - 1]! + 1;
      let y = x - k;
      while (x < n && y < m && a[x] === b[y]) {
        x++;
        y++;
      }
      v[offset + k] = x;
      if (x >= n && y >= m) return d;
    }
  }
  return -1;
}

function myersMiddle(a: Int32Array, b: Int32Array, limit: number): [number, number][] {
  const n = a.length;
  const m = b.length;
  if (n === 0 || m === 0) return [];
  const max = Math.min(n + m, limit);
  // A first pass keeps nothing, so a fork too different to match costs no memory; only a
  // match found within the bound is walked again to record the path back.
  const found = myersForward(a, b, max, null);
  if (found < 0) return [];
  const trace: Int32Array[] = [];
  myersForward(a, b, found, trace);
  const matches: [number, number][] = [];
  let x = n;
  let y = m;
  for (let d = found; d > 0; d--) {
    const prev = trace[d]!;
    const at = (diagonal: number) => prev[diagonal + d]!;
    const k = x - y;
    const prevK = k === -d || (k !== d && at(k - 1) < at(k + 1)) ? k + 1 : k - 1;
    const prevX = at(prevK);
    const prevY = prevX - prevK;
    while (x > prevX && y > prevY) matches.push([--x, --y]);
    x = prevX;
    y = prevY;
  }
  while (x > 0 && y > 0) matches.push([--x, --y]);
  return matches.reverse();
}

const sameToken = (x: Token, y: Token) => x.sep === y.sep && (x.sep || x.text === y.text);

/**
 * What stays the same between two token lists: a common prefix and suffix (as lengths) and the
 * matched pairs of the middle, relative to its start.
 */
function matchParts(
  a: Token[],
  b: Token[],
  limit: number,
): { prefix: number; middle: [number, number][]; suffix: number } {
  let prefix = 0;
  while (prefix < a.length && prefix < b.length && sameToken(a[prefix]!, b[prefix]!)) prefix++;
  let suffix = 0;
  while (
    suffix < a.length - prefix &&
    suffix < b.length - prefix &&
    sameToken(a[a.length - 1 - suffix]!, b[b.length - 1 - suffix]!)
  )
    suffix++;
  // Keys become numbers for the search, so each comparison is one integer test.
  const ids = new Map<string, number>();
  const intern = (tokens: Token[]) =>
    Int32Array.from(tokens.slice(prefix, tokens.length - suffix), (token) => {
      const key = tokenKey(token);
      let id = ids.get(key);
      if (id === undefined) ids.set(key, (id = ids.size));
      return id;
    });
  return { prefix, middle: myersMiddle(intern(a), intern(b), limit), suffix };
}

/** Index pairs of tokens that stay the same, increasing in both lists. */
export function matchTokens(a: Token[], b: Token[], limit = DIFF_STEP_LIMIT): [number, number][] {
  const { prefix, middle, suffix } = matchParts(a, b, limit);
  const matches: [number, number][] = [];
  for (let i = 0; i < prefix; i++) matches.push([i, i]);
  for (const [i, j] of middle) matches.push([i + prefix, j + prefix]);
  for (let s = suffix; s > 0; s--) matches.push([a.length - s, b.length - s]);
  return matches;
}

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

/** A one-line form of suggested text for flags and labels. */
export function displaySuggestionText(text: string, max = 80): string {
  const hadBreak = text.includes("\n");
  const shown = text
    .replace(/^\n+|\n+$/g, "")
    .replace(/\n+/g, " ↵ ")
    .replaceAll(OBJECT_CHAR, "[block]")
    .trim();
  if (shown === "") return hadBreak ? "↵" : "";
  return shown.length > max ? `${shown.slice(0, max - 1)}…` : shown;
}

const quoted = (text: string) => `“${displaySuggestionText(text)}”`;

/** A sentence that says what a suggestion does, for screen readers and titles. */
export function suggestionLabel(kind: SuggestionKind, quote: string, text: string): string {
  if (kind === "insert") return `Add: ${quoted(text)}`;
  if (kind === "delete") return `Delete: ${quoted(quote)}`;
  return `Replace ${quoted(quote)} with ${quoted(text)}`;
}

const sameJSON = (x: unknown, y: unknown) => JSON.stringify(x) === JSON.stringify(y);

/** For each draft, the stored suggestion it continues, or null. */
export function matchDrafts<S extends SuggestionLike>(
  drafts: SuggestionDraft[],
  suggestions: S[],
): (S | null)[] {
  const taken = new Set<number>();
  const result: (S | null)[] = drafts.map(() => null);
  const pick = (test: (s: S) => boolean): S | null => {
    const index = suggestions.findIndex((s, i) => !taken.has(i) && test(s));
    if (index < 0) return null;
    taken.add(index);
    return suggestions[index]!;
  };
  drafts.forEach((draft, i) => {
    result[i] = pick(
      (s) =>
        sameJSON(s.anchor.start, draft.anchor.start) || sameJSON(s.anchor.end, draft.anchor.end),
    );
  });
  drafts.forEach((draft, i) => {
    if (result[i]) return;
    result[i] = pick(
      (s) =>
        s.kind === draft.kind &&
        ((draft.text !== "" && s.text === draft.text) ||
          (draft.quote !== "" && s.quote === draft.quote)),
    );
  });
  return result;
}

/** True when a stored suggestion no longer says what its draft says. */
export function contentChanged(suggestion: SuggestionLike, draft: SuggestionDraft): boolean {
  return (
    suggestion.kind !== draft.kind ||
    suggestion.quote !== draft.quote ||
    suggestion.text !== draft.text ||
    !sameJSON(suggestion.anchor.start, draft.anchor.start) ||
    !sameJSON(suggestion.anchor.end, draft.anchor.end)
  );
}
