import { WORD_CELL_LIMIT, diffSequences, internKeys } from "./sequenceDiff";

/** One run of a word diff: text both share, text only the old one had, or text only the new has. */
export interface WordOp {
  op: "eq" | "del" | "add";
  text: string;
}

const TOKENS = /\s+|\S+/g;
const BLANK = /^\s+$/;

/** Number of words in a text: pieces between runs of white space. */
export function wordCount(text: string): number {
  const trimmed = text.trim();
  return trimmed === "" ? 0 : trimmed.split(/\s+/).length;
}

/**
 * Word-by-word difference of two texts. White space between two changed words goes to both
 * sides, so "one two" → "three four" reads as one removal and one addition.
 */
export function diffWords(older: string, newer: string): WordOp[] {
  const a = older.match(TOKENS) ?? [];
  const b = newer.match(TOKENS) ?? [];
  const [aKeys, bKeys] = internKeys(a, b);
  const ops = diffSequences(aKeys, bKeys, WORD_CELL_LIMIT);
  const out: WordOp[] = [];
  let equal = "";
  let removed = "";
  let added = "";
  const closeStretch = () => {
    if (removed) out.push({ op: "del", text: removed });
    if (added) out.push({ op: "add", text: added });
    removed = "";
    added = "";
  };
  ops.forEach((step, index) => {
    if (step.kind === "del") {
      if (equal) out.push({ op: "eq", text: equal });
      equal = "";
      removed += a[step.a];
      return;
    }
    if (step.kind === "add") {
      if (equal) out.push({ op: "eq", text: equal });
      equal = "";
      added += b[step.b];
      return;
    }
    const token = b[step.b]!;
    const inStretch = removed !== "" || added !== "";
    const next = ops[index + 1];
    if (inStretch && BLANK.test(token) && next !== undefined && next.kind !== "eq") {
      removed += token;
      added += token;
      return;
    }
    closeStretch();
    equal += token;
  });
  closeStretch();
  if (equal) out.push({ op: "eq", text: equal });
  return out;
}
