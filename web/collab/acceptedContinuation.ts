import * as Y from "yjs";
import { parseRelative } from "./anchors";
import type { SuggestionToApply } from "./applySuggestion";
import { anchorOf, docEnd, flattenDoc, type Anchor, type Token } from "./suggestionDiff";

function absolute(doc: Y.Doc, json: unknown): Y.AbsolutePosition | null {
  const relative = parseRelative(json);
  return relative && Y.createAbsolutePositionFromRelativePosition(relative, doc);
}

/**
 * The run the fork's own editor typed at a change of the fork (`range`), whole and in order:
 * its own text within the range and in the own text right beside it, which the diff may have
 * matched to a copy the page got meanwhile (an accepted suggestion arriving); the page's text
 * in between is left out. Null when the range spans blocks or no longer resolves.
 */
export function ownRunAround(fork: Y.Doc, range: Anchor): string | null {
  const from = absolute(fork, range.start);
  const to = absolute(fork, range.end);
  if (!from || !to || from.type !== to.type) return null;
  const items: { item: Y.Item; index: number }[] = [];
  let index = 0;
  for (let item = from.type._start; item !== null; item = item.right) {
    if (item.deleted || !item.countable) continue;
    items.push({ item, index });
    index += item.length;
  }
  const own = (i: number) => items[i]?.item.id.client === fork.clientID;
  let first = items.findIndex((e) => e.index + e.item.length > from.index);
  if (first < 0) first = items.length;
  let last = first - 1;
  while (last + 1 < items.length && items[last + 1]!.index < to.index) last++;
  // Yjs joins one writer's consecutive text into one item, so an item of the page's may reach
  // past the range; its text there stands between the range and any own text beyond it.
  const pageBefore = first < items.length && !own(first) && items[first]!.index < from.index;
  const lastItem = items[last];
  const pageAfter =
    lastItem !== undefined && !own(last) && lastItem.index + lastItem.item.length > to.index;
  if (!pageBefore) while (own(first - 1)) first--;
  if (!pageAfter) while (own(last + 1)) last++;
  return items
    .slice(first, last + 1)
    .map(({ item }) =>
      item.id.client === fork.clientID && item.content instanceof Y.ContentString
        ? item.content.str
        : "",
    )
    .join("");
}

// The first token at or after a place in the page; past a block's last token, the one after it.
function tokenAt(tokens: Token[], at: Y.AbsolutePosition): number {
  let afterBlock = tokens.length;
  for (let i = 0; i < tokens.length; i++) {
    const token = tokens[i]!;
    if (token.start.type !== at.type) continue;
    if (token.start.index >= at.index) return i;
    afterBlock = i + 1;
  }
  return afterBlock;
}

const joined = (tokens: Token[], s: number, e: number) =>
  tokens
    .slice(s, e)
    .map((t) => t.text)
    .join("");

/**
 * Where the page shows an accepted suggestion's text beside the place a later change of the same
 * run is anchored: just before it (an insertion's anchor stays after what went in there) or just
 * from it on (a replaced word's anchor stays where the word was).
 */
function acceptedRange(tokens: Token[], k: number, accepted: string): [number, number] | null {
  for (let s = k - 1, text = ""; s >= 0 && text.length < accepted.length; s--) {
    text = tokens[s]!.text + text;
    if (text === accepted) return [s, k];
  }
  for (let e = k + 1; e <= tokens.length; e++) {
    const text = joined(tokens, k, e);
    if (text === accepted) return [k, e];
    if (text.length >= accepted.length) break;
  }
  return null;
}

/**
 * The change that turns an accepted suggestion's text in the page into the run its author has
 * typed since (`run`), anchored at a change of that run (`anchor`); null until the page shows the
 * accepted text there.
 */
export function continuationOf(
  base: Y.Doc,
  change: { id: string; anchor: Anchor; run: string },
  accepted: string,
): SuggestionToApply | null {
  const at = absolute(base, change.anchor.start);
  if (!at) return null;
  const tokens = flattenDoc(base);
  const range = acceptedRange(tokens, tokenAt(tokens, at), accepted);
  if (!range) return null;
  return {
    id: change.id,
    kind: "replace",
    anchor: anchorOf(tokens, range[0], range[1], docEnd(base, tokens)),
    quote: accepted,
    text: change.run,
  };
}
